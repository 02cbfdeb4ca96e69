/* The Ogg Vorbis decoder of the stb package, compiled into the audio fuzz target so that it
   gets coverage counters and sanitizer checks; the game links the same code as a shared
   library, where the fuzzer could neither see nor check it. */
#include <stb/stb_vorbis.h>
