#include "text_box.h"

#include <QScrollBar>

namespace quenwick::platform {

TextBox::TextBox(bool verticalScrollBar, QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setVerticalScrollBarPolicy(verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TextBox::setText(const QString &text)
{
    m_text = text;
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(shown);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

} // namespace quenwick::platform
