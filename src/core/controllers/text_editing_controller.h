#pragma once

#include <QObject>
#include <QString>

// The editing state of a text field (text and cursor), shared by the search field and the
// on-screen keyboard so either can edit the same text.
class TextEditingController : public QObject {
    Q_OBJECT
  public:
    explicit TextEditingController(QString text = {}, QObject* parent = nullptr);

    const QString& text() const { return text_; }
    qsizetype cursor() const { return cursor_; }

    // Replaces the text and puts the cursor at its end.
    void setText(const QString& text);
    void setCursor(qsizetype cursor);
    // Inserts at the cursor and moves the cursor past the insertion.
    void insert(const QString& text);
    // Deletes the character before the cursor, if any.
    void backspace();
    void clear() { setText({}); }

  Q_SIGNALS:
    void changed();

  private:
    QString text_;
    qsizetype cursor_ = 0;
};
