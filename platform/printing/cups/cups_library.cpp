/*
 * Fills a table of libcups function pointers at run time, with Bind as the step that
 * core::OpenOnce uses to resolve the calls by name.
 */
#include "platform/printing/cups/cups_library.h"

#include "platform/core/shared_library.h"

namespace platform::printing::cups {
namespace {

using core::BindSymbol;

// The chain stops at the first name that cannot be bound and reports failure for the whole table.
// A call added to CupsLibrary needs its own line here, or its pointer stays unset.
bool Bind(void* h, CupsLibrary& c) {
  return BindSymbol(h, "cupsGetDests2", c.get_dests) &&
         BindSymbol(h, "cupsFreeDests", c.free_dests) &&
         BindSymbol(h, "cupsGetOption", c.get_option) &&
         BindSymbol(h, "cupsCopyDestInfo", c.copy_dest_info) &&
         BindSymbol(h, "cupsFindDestDefault", c.find_dest_default) &&
         BindSymbol(h, "cupsFreeDestInfo", c.free_dest_info) &&
         BindSymbol(h, "ippGetString", c.ipp_get_string) &&
         BindSymbol(h, "cupsPrintFile2", c.print_file) &&
         BindSymbol(h, "cupsLastErrorString", c.last_error_string) &&
         BindSymbol(h, "pwgMediaForPWG", c.media_for_pwg) &&
         BindSymbol(h, "pwgMediaForLegacy", c.media_for_legacy) &&
         BindSymbol(h, "pwgMediaForPPD", c.media_for_ppd);
}

}  // namespace

const CupsLibrary* Cups() {
  // The soname of CUPS 2, whose calls the printers use.
  return core::OpenOnce<CupsLibrary, Bind>("libcups.so.2");
}

}  // namespace platform::printing::cups
