// The user's own pictures, for a parent choosing one to make a page of: the desktop's Pictures
// folder and small pictures of what is in it. Nothing here decodes a picture whole that could
// cost more than a few tens of megabytes, and only regular files are opened.
#pragma once

#include "platform/types.h"

namespace platform {

// The folder the desktop names as the user's pictures (XDG_PICTURES_DIR from the environment,
// then ~/.config/user-dirs.dirs, else ~/Pictures), into `buffer`: its length, or 0 when there
// is no home folder, or the name is no folder, or it does not fit.
DWORD GetPicturesFolderA(LPSTR buffer, DWORD size);

// The most pixels a picture may have, by its header, to be made small for a thumbnail.
inline constexpr long long THUMBNAIL_SOURCE_MAX_PIXELS = 16'000'000;

// A small picture of the PNG or JPEG file `path`, its proportions kept, at most maxWidth x
// maxHeight, as rows top-down of 0x00RRGGBB into `pixels` (maxWidth * maxHeight entries), on
// white where it is transparent; its size in `width`, `height`. FALSE for what is not such a
// picture, a damaged one, one larger than THUMBNAIL_SOURCE_MAX_PIXELS, and for every other kind
// (an SVG drawing is never drawn here: its drawing could take any time).
BOOL ReadPictureThumbnailA(LPCSTR path, int maxWidth, int maxHeight, DWORD* pixels, int* width,
                           int* height);

}  // namespace platform
