// The Ogg Vorbis decoder's code (the desktop build links Debian's libstb instead).
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb/stb_vorbis.h>
