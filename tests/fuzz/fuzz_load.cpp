// A load source read as the loader reads it. Every input is a delimited
// file, read in a few formats: every record as a LOAD reads it, then the
// header and sample lines the Data Loader window shows. An input that is a
// zip archive, or that is split into parts as the workbook target's inputs
// are (fuzz_parts.h), is also a workbook: its sheet names, the sample of
// its first sheet and the first rows of that sheet as a LOAD reads them.
#include <memory>
#include <string>

#include "core/host.h"
#include "fuzz_input.h"
#include "fuzz_parts.h"
#include "loader/load_options.h"
#include "loader/load_samples.h"
#include "loader/load_source.h"

namespace {

// Reads up to rows rows of the source load_opts names.
void read_rows(int rows) {
    using namespace vyx;
    std::string err;
    bool fatal = false;
    std::unique_ptr<load_source> src = open_load_source(0, 0, 0, nullptr, {}, err, fatal);
    for (int i = 0; src && i < rows && src->next(err) == read_status::row; ++i) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyx;
    test_host host;
    scoped_host use(host);
    const std::string text = fuzz::as_text(data, size);
    const std::string csv = fuzz::as_file(data, size, ".csv");
    const char* const formats[][2] = {{",", "\""}, {"tab", ""}, {"||", "''"}};
    for (const auto& f : formats) {
        load_opts = load_options{};
        load_opts.source = "F";
        load_opts.filename = csv;
        load_opts.delim = f[0];
        load_opts.sdelim = f[1];
        read_rows(1 << 20);
        read_file_sample(csv, load_delim_char(f[0]), f[1], true);
    }
    std::string book;
    if (text.rfind("PK", 0) == 0) {
        book = fuzz::as_file(data, size, ".xlsx");
    } else if (text.find("\n--8<--\n") != std::string::npos) {
        book = fuzz::as_file(nullptr, 0, ".xlsx");
        fuzz::write_parts(book, text);
    }
    std::vector<std::string> sheets;
    if (!book.empty() && load_sheet_names(book, sheets).empty() && !sheets.empty()) {
        read_sheet_sample(book, sheets[0], 1, 1, 20, true);
        load_opts = load_options{};
        load_opts.source = "X";
        load_opts.filename = book;
        load_opts.sheet = sheets[0];
        load_opts.xl_ecol = 50;
        read_rows(50);
    }
    return 0;
}
