#include "window_kit/editor_print.h"

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintillabase.h>

#include <QString>

#include "core/output_guard.h"
#include "platform/qt_text.h"

namespace vyx {

std::string print_editor(QsciPrinter& printer, QsciScintillaBase& editor) {
    const QString file = printer.outputFileName();
    if (printer.outputFormat() != QPrinter::PdfFormat || file.isEmpty())
        return printer.printRange(&editor) ? "" : "Unable to print";
    const std::string err =
        write_output_named({"PDF file", from_q(file)}, [&](const std::string& name) {
            printer.setOutputFileName(to_q(name));
            return printer.printRange(&editor) ? std::string()
                                               : std::string("the printout could not be written");
        });
    printer.setOutputFileName(file);
    return err;
}

}  // namespace vyx
