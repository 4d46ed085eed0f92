// An .xlsx workbook read into the workbook model.
#include "fuzz_input.h"
#include "platform/xlsx_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vyx::platform::xlsx_book book;
    std::string error;
    vyx::platform::read_xlsx(vyx::fuzz::as_file(data, size, ".xlsx"), book, error);
    return 0;
}
