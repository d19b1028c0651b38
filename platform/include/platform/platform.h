// Everything the program may call. Program files include this and say `using namespace platform;`.
#pragma once

#include "platform/commdlg.h"
#include "platform/ddraw.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/mmsystem.h"
#include "platform/pictures.h"
#include "platform/resources.h"
#include "platform/types.h"
#include "platform/user.h"
#include "platform/words.h"

// The program's entry point, called by the platform once the host is up.
int WinMain(platform::HINSTANCE instance, platform::HINSTANCE previous, platform::LPSTR commandLine,
            int showCommand);
