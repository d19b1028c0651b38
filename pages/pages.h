// The page image, its buffers and allocator, the master palette and the page store.
#pragma once

#include <cstddef>
#include <string>

#include "pagefile/page_file.h"
#include "pages/extra_pages.h"
#include "shell/shell.h"

inline constexpr int PRINT_BUFFER_BYTES = (PAGE_HEIGHT + 8) * (PAGE_WIDTH + 8);  // 468 x 668
inline constexpr int PAGE_LEFT = 70;  // where the page stands on the screen
inline constexpr int PAGE_TOP = 70;
inline constexpr int PAGE_COUNT = 6;

extern BITMAPFILEHEADER PageHeader;  // bfReserved1 is the clean mark
extern PAGE_INFO PageInfo;
extern BYTE* lpDib;       // 660 x 460, one colour index per byte, rows bottom-up
extern BYTE* lpDibClear;  // scratch: the clear's visited map, the print renderer's turned copy
extern BYTE* lpDibPrint;  // 468 x 668 print staging buffer
extern PALETTE_ENTRY MasterPalette[256];

// Page store.
extern const char* const aPageFiles[PAGE_COUNT];
extern const TEXT_ID aPageTitles[PAGE_COUNT];
extern int nCurrentPage;
extern int bPageLoaded;  // 1 once a page has loaded: the page image then holds the child's page
int LoadPage(const char* fileName);
int SavePage(const char* fileName);  // 1, or 0 with the last error telling why
// Saves the page in memory into its file as the page is left (a turn, Quit, any close), when it
// changed since it was read: an untouched page leaves its file as it is. When the save fails,
// the colouring is kept in memory (LoadPage gives it back) and the parent is told once per page
// and run what happened and what to do; every kept page is tried again.
// Returns 1 when the file holds the page (saved now, or untouched).
int StorePage(const char* fileName);
// Removes what saves killed half-way left beside the page files (called once at start-up).
void RemoveStaleSaves();

// The ring after the six, as pages PAGE_COUNT and on: first the further pages of aExtraPages
// whose files are in the book folder (the launcher puts them there), in the table's order, then
// a parent's own pages, the files own-*.pw7, in the order the parent gave them (name order for
// pages never moved, bookfolder/own_page_order.h). A book folder without them has the six pages
// alone. The folder is looked at again at every page turn, so pages added, removed or changed
// meanwhile (by paintwick-import, a file manager, the parent's corner) are there at the next
// turn; the page on screen keeps its place in the ring until it is left, even when its file has
// gone, and nCurrentPage follows it wherever the new ring puts it.
inline constexpr int MAX_OWN_PAGES = 999;
extern int nPageCount;  // PAGE_COUNT and the pages found after them
int FindBookPages();    // looks in the current directory once more; returns how many follow the six

// A parent's own pages, as the parent's corner changes them. Each tells the parent itself (a
// box) when it cannot do what was asked, and then leaves the page, its file and the ring as they
// were. Pages are ring numbers of own pages (page >= PAGE_COUNT and ExtraPageOf(page) null).
int IsOwnPage(int page);
// One place earlier (step -1) or later (+1) among the own pages, kept in the order file; the
// ring is found anew. The page's new ring number, or -1.
int MoveOwnPage(int page, int step);
// Into the desktop's trash (freedesktop trash rules: the trash can put it back, and the book
// shows it again at the next turn). The page on screen is saved first, so the trash holds the
// colouring. 1 when it went.
int RemoveOwnPage(int page);
// Gives the page the title `title` (UTF-8 as typed; made ready by CheckOwnPageTitle, whose
// refusal the parent is told; blank takes the title away, the page is then "My Own Page").
// 1 when the page's file holds the new title.
int RetitleOwnPage(int page, const char* title);
// The one rule for an own page's title, for the import tool and the parent's corner alike:
// `typed` (UTF-8) trimmed of white space at both ends, a blank one being no title; refused when
// it is not UTF-8, holds a control or format character (a joiner only between two letters), a
// mark with no letter before it, a character the plate's lettering has no glyph for, or more
// than PAGE_TITLE_MAX characters. 1 with `title` set ("" for none), else 0 with `refusal`
// naming the first character in the way (or the length), in the book's language.
int CheckOwnPageTitle(const char* typed, std::string* title, std::string* refusal);
// The own page's file is still in the book folder (the page on screen may have lost it).
int OwnPageFileExists(int page);
const char* PageFileName(int page);
const EXTRA_PAGE* ExtraPageOf(int page);  // the further page shown as `page`, or nullptr
// The colour indices a page file holds, as the page image keeps them (rows bottom-up), into
// `pixels` (PAGE_BYTES), and the title it stores into `title` (PAGE_TITLE_BYTES + 1 bytes, ""
// for none), telling nobody anything: 1, or 0 when it cannot be read as a page.
// `clean` (when given) takes the file's clean mark: 1 for a page nobody has coloured.
int PeekPage(const char* fileName, BYTE* pixels, char* title, int* clean = nullptr);
// What the book says of a page file that did not read so beside it (ReadPageFileFromDisk, for
// its tools): its own message for that file, naming it where the message does.
std::string PageReadMessage(PAGE_READ read, const char* fileName);

// The title of the page on screen, as UTF-8 text: one of aPageTitles, a further page's title,
// or an own page's stored title, or IDS_TITLE_OWN_PAGE's for an own page without one. Valid
// until the
// next call.
const char* CurrentPageTitle();
// The same for any page of the ring, given the title its file stores ("" for none).
const char* PageTitleOf(int page, const char* storedTitle);

// Page memory and palette.
using ALLOC_FAIL_HANDLER = int (*)(DWORD bytes);
int AllocPageBuffers();
void ReleasePageBuffers();  // frees all three (null ones too) and clears the pointers
void* GAlloc(DWORD bytes);
void GFree(void* block);
ALLOC_FAIL_HANDLER SetAllocFailHandler(ALLOC_FAIL_HANDLER handler);
int OutOfMemoryRetry(DWORD bytes);
int BuildPalette();

// Undo and redo, per page file, for the run: each step gives back the picture and clean mark as
// they were before a fill or a clear, and keeps only the pixels the change made. RememberPageStep
// is called just before the change and FinishPageStep once it is made (the next step, undo or
// redo of the same page finishes one left open; one left open when another page comes is
// forgotten with its page's steps); undo and redo
// exchange the page's pixels with a step and answer 1 when the picture changed. All pages' steps
// together stay within UNDO_BYTES_BUDGET: the oldest steps of other pages go first.
inline constexpr std::size_t UNDO_STEP_LIMIT = 20;  // steps per page, undo and redo together
inline constexpr DWORD UNDO_BYTES_BUDGET = 16u << 20;
int RememberPageStep(const char* fileName);
void FinishPageStep();
int UndoPageStep(const char* fileName);
int RedoPageStep(const char* fileName);
DWORD UndoStepBytes();   // what all steps keep now
int ReleaseUndoSteps();  // gives every step's memory back; 1 when there was any
enum UNDO_DIRECTION : int { UNDO_BACK = 0, UNDO_FORWARD = 1 };
// 1 when UndoPageStep (UNDO_BACK) or RedoPageStep (UNDO_FORWARD) has a picture to show.
int HasPageStep(const char* fileName, UNDO_DIRECTION direction);
int DrawPage(HDC hdc);

// Page pixel (x, y), y counted from the top.
inline BYTE* PagePixel(int x, int y) {
  return lpDib + (PageInfo.bmiHeader.biHeight - 1 - y) * PageInfo.bmiHeader.biWidth + x;
}
