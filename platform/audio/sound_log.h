// A record of every PlaySoundA request, for tests: when it came (timeGetTime), which image (the
// pointer as given, null for a stop) and with which flags. The record keeps the latest 100000
// requests, so a long run cannot grow it without end.
#pragma once

#include <vector>

#include "platform/types.h"

namespace platform::audio {

struct SoundRequest {
  DWORD time = 0;
  const void* image = nullptr;
  DWORD flags = 0;
  BOOL result = FALSE;  // what PlaySoundA returned
};

std::vector<SoundRequest> SoundLog();
void ClearSoundLog();
void RecordSoundRequest(const SoundRequest& request);  // PlaySoundA's own use

}  // namespace platform::audio
