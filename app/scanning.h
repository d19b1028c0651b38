// Switch access (app/scanning.cpp): what the window timer, the switch and the second switch do
// while a parent has set scanning up.
#pragma once

#include "shell/shell.h"

int ScanningOn();
// 0 the areas are offered, 1 the families, 2 the shades.
int ScanPhase();
void ScanTick(HWND hwnd);   // the window timer: the next offer once its time has come
int ScanStep(HWND hwnd);    // the second switch
int ScanChoose(HWND hwnd);  // the switch
