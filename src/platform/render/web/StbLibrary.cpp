// stb's font rasteriser and PNG writer, compiled in: the desktop links Debian's libstb, which
// is built for the machine, not for WebAssembly. The headers are Debian's.
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_truetype.h>
#include <stb_image_write.h>
