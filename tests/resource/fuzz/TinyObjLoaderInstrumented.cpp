// tinyobjloader compiled into the fuzz targets with the sanitizers, instead of the
// prebuilt library, so a fault inside the parser is reported where it happens.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
