// The order of a parent's own pages in the ring. A book folder says it in a small text file of
// its own, one own page's file name a line, written when a parent moves a page; pages it does
// not name (every page of a book from before, a page just imported, one brought back from the
// trash) follow the named ones in the byte order of their names, which is how the pages stood
// before any was moved. So a folder without the file keeps its order, and a new page whose name
// sorts after every own page is always the last.
#pragma once

#include <string>
#include <vector>

// The file in the book folder, hidden as the folder's lock is.
inline constexpr char OWN_PAGE_ORDER_FILE[] = ".own-pages.order";
// The most of the file that is read: far more than the names of every own page the book shows.
inline constexpr long OWN_PAGE_ORDER_MAX_BYTES = 64 * 1024;

// `pages` (file names as found in the folder, in any order) in the ring's order as `orderText`
// says it. A line that names no page of `pages`, or one named twice, is passed over: the text
// only ever orders the names it is given, so nothing in it can add a page or name a path.
std::vector<std::string> OrderOwnPages(std::vector<std::string> pages,
                                       const std::string& orderText);
// The text that keeps `pages` in this order.
std::string OwnPageOrderText(const std::vector<std::string>& pages);

// The order file of `folder` ("" when there is none, or it is no regular file, or cannot be
// read: the pages then stand in name order). A FIFO or device there never blocks.
std::string ReadOwnPageOrder(const std::string& folder);
// Writes the order file of `folder` whole (a hidden temporary file moved over the old one, so
// a failure leaves the old order). 1, or 0 with `error` the system's reason (a read-only folder:
// "Read-only file system" or "Permission denied").
int WriteOwnPageOrder(const std::string& folder, const std::vector<std::string>& pages,
                      std::string* error);
