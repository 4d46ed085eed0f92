/*
 * Prints the whole text of an editor under the given title, after the user has picked a printer;
 * cancelling the dialog prints nothing.
 */
#include "explorer/editor_viewer.h"

#include <Qsci/qsciprinter.h>
#include <QPrintDialog>

#include "platform/qt_text.h"

namespace vyx {

void print_editor_text(QWidget* owner, sql_editor* editor, const std::string& title) {
    QsciPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted) return;
    printer.setDocName(to_q(title));
    printer.printRange(editor);
}

}  // namespace vyx
