// stb_image compiled into the fuzz targets themselves: the game links the system's build of it,
// which the fuzzer cannot see into. This is the same header the system library is built from, so
// the targets decode pictures with the game's decoder, instrumented; their own definitions take
// the place of the library's.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
