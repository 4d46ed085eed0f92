// A saved results (.grd) file read into a grid.
#include "datawin/grd_file.h"
#include "fuzz_input.h"
#include "platform/grid_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vyx::platform::grid_model grid;
    vyx::grd_read(vyx::fuzz::as_file(data, size, ".grd"), grid);
    return 0;
}
