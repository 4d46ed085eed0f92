/*
 * Prints an editor and reports the outcome as text, "" meaning success. print_editor hands the
 * actual printing to print_beside_file as a callback; for a PDF file that runs it under a name
 * supplied by write_output_named and then checks the end of the result.
 */
#include "window_kit/editor_print.h"

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintillabase.h>

#include <QPrinter>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/output_guard.h"
#include "platform/qt_text.h"

namespace vyx {

namespace {

// Qt's PDF writer says nothing of a write that failed (a full disk, the file
// size limit): a printout it wrote whole ends with the file's end marker.
bool ends_whole(const std::string& name) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) return true;  // a device, a pipe
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    // Opened at the end, so tellg gives the size. Only the last 32 bytes at most are read: a file
    // of 1000 bytes is read from 968.
    const std::streamoff size = in.tellg();
    if (!in || size < 6) return false;
    const std::streamoff tail = std::min<std::streamoff>(size, 32);
    std::string last(static_cast<std::size_t>(tail), '\0');
    in.seekg(size - tail);
    in.read(last.data(), tail);
    return in && last.find("%%EOF") != std::string::npos;
}

}  // namespace

std::string print_beside_file(QPrinter& printer, const std::function<std::string()>& print) {
    const QString file = printer.outputFileName();
    // Without a PDF file name there is no file to check, so print runs directly.
    if (printer.outputFormat() != QPrinter::PdfFormat || file.isEmpty()) return print();
    const std::string err =
        write_output_named({"PDF file", from_q(file)}, [&](const std::string& name) {
            printer.setOutputFileName(to_q(name));
            std::string why = print();
            // The check runs only if print reported nothing, so its own message is kept.
            if (why.empty() && !ends_whole(name)) why = "the printout could not be written whole";
            return why;
        });
    // The callback changed the printer's file name; the caller gets its own back.
    printer.setOutputFileName(file);
    return err;
}

std::string print_editor(QsciPrinter& printer, QsciScintillaBase& editor) {
    const bool to_file =
        printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    return print_beside_file(printer, [&] {
        if (printer.printRange(&editor)) return std::string();
        return std::string(to_file ? "the printout could not be written" : "Unable to print");
    });
}

}  // namespace vyx
