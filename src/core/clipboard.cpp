#include "core/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "core/utf8.h"
#include "platform/qt_text.h"

namespace vyx {

void clipboard_copy(const std::string& text) {
    QClipboard* clip = QGuiApplication::clipboard();
    if (!clip) return;
    auto* mime = new QMimeData;
    // text/plain in UTF-8 carries every character; readers that take only
    // bytes get the same text.
    mime->setText(to_q(text));
    clip->setMimeData(mime);
}

std::string clipboard_get_text() {
    QClipboard* clip = QGuiApplication::clipboard();
    if (!clip) return {};
    const QMimeData* mime = clip->mimeData();
    if (!mime) return {};
    if (mime->hasText()) return from_q(mime->text());
    // Plain bytes without a character set: UTF-8, else Latin-1.
    for (const QString& format : mime->formats())
        if (format.startsWith(QStringLiteral("text/plain")))
            return utf8_or_latin1(mime->data(format).toStdString());
    return {};
}

}  // namespace vyx
