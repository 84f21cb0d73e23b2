#include "text_box.h"

#include <QScrollBar>
#include <QTextCursor>

namespace quenwick::platform {

namespace {

// The editor keeps paragraphs, not line ends.
QString shownText(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

TextBox::TextBox(bool verticalScrollBar, QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // Nobody undoes the log; an undo history would grow with every addition.
    setUndoRedoEnabled(false);
    setVerticalScrollBarPolicy(verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TextBox::setText(const QString &text)
{
    m_text = text;
    setPlainText(shownText(text));
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TextBox::appendText(const QString &text)
{
    m_text += text;
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(shownText(text));
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

} // namespace quenwick::platform
