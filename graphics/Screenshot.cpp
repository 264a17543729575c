/*
 * Returns an empty string for any arguments, without touching GL or the disk.
 */
#include "graphics/Screenshot.h"

std::string saveScreenshot(int, int)
{
    return "";
}
