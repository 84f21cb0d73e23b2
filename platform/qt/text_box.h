#pragma once

#include <QPlainTextEdit>

namespace quenwick::platform {

// A read-only multi-line text box whose text() gives back exactly what was set:
// a plain-text editor folds CR LF into its own paragraph breaks.
class TextBox final : public QPlainTextEdit {
    Q_OBJECT
public:
    TextBox(bool verticalScrollBar, QWidget *parent);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    // Costs what `text` costs, however long the box's text already is.
    void appendText(const QString &text);

private:
    QString m_text;
};

} // namespace quenwick::platform
