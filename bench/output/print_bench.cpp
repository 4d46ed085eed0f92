// Print Data over a 100,000-row, 10-column grid with one frozen column,
// offscreen: the time until the preview shows its first page, and the time
// to print every page to a PDF file; in the same run the same grid is
// written as a delimited file by the export writer, and the ratio printed.
// Goals: first page under 0.5 s; the whole PDF within 10x the export.
//
// Usage: output_print_bench [rows]
#include <unistd.h>

#include <QApplication>
#include <QPrinter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "output/export_data.h"
#include "output/export_spec.h"
#include "output/grid_source.h"
#include "output/print_data_window.h"
#include "output/print_settings.h"
#include "platform/grid_model.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;
using clock_type = std::chrono::steady_clock;

double since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 100000;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    init_engine();
    const std::string dir = std::filesystem::temp_directory_path().string() + "/vyx-print-bench-" +
                            std::to_string(getpid());
    std::filesystem::create_directories(dir);

    vyx::platform::grid_model grid;
    std::vector<vyx::export_column> described;
    for (int c = 1; c <= 10; ++c) {
        grid.add_column("c" + std::to_string(c), "Column " + std::to_string(c));
        grid.edit_column(c).width = 1400;
        described.push_back({"", 12, 40, 0, true, ""});
    }
    grid.edit_column(1).frozen = true;
    grid.set_row_count(static_cast<std::int32_t>(rows));
    for (std::int32_t r = 1; r <= rows; ++r)
        for (std::int32_t c = 1; c <= 10; ++c)
            grid.set_cell(r, c, "r" + std::to_string(r) + " c" + std::to_string(c));

    vyx::export_spec_reading spec =
        vyx::read_export_spec("--vyx export,file=" + dir + "/grid.csv,type=csv,filemode=replace");
    if (!spec.message.empty()) die("export options refused");
    vyx::grid_source source(grid, described);
    vyx::export_call call;
    call.options = std::move(spec.options);
    auto start = clock_type::now();
    const std::string msg = vyx::export_data(call, source);
    const double export_s = since(start);
    if (!call.success) die("export failed: " + msg);

    vyx::print_settings = {};
    start = clock_type::now();
    vyx::print_data_window window;
    window.sg = &grid;
    window.print_title = "Print benchmark";
    window.show();
    const double first_s = since(start);
    const int pages = window.preview_pages();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir + "/grid.pdf"));
    start = clock_type::now();
    if (!window.print_to(printer)) die("printing failed");
    const double pdf_s = since(start);

    std::printf("rows %ld, %d pages\n", rows, pages);
    std::printf("delimited export      %8.3f s\n", export_s);
    std::printf("preview first page    %8.3f s  (goal < 0.5 s)\n", first_s);
    std::printf("whole PDF             %8.3f s  (%.1fx the export; goal <= 10x)\n", pdf_s,
                pdf_s / export_s);
    std::filesystem::remove_all(dir);
    return 0;
}
