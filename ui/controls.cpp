/*
 * Builds the pages' controls at fixed positions. Each add function creates the widget under its
 * parent, sets a font where one is asked for, and passes the widget to placed, which sets the
 * object name and the geometry. makeFont turns a FontSpec into a Tahoma or Times New Roman font.
 * showText and showSelected write a value only where it differs from what is shown.
 */
#include "controls.h"

#include "editablelist.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dalko {

// Any face other than Face::Times becomes Tahoma; the size is set in pixels, not points, so it
// does not follow the screen's dots per inch.
QFont makeFont(const FontSpec &style)
{
    QFont font(style.face == Face::Times ? QStringLiteral("Times New Roman")
                                         : QStringLiteral("Tahoma"));
    font.setPixelSize(style.pixels);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return font;
}

namespace {

// A positive width sets the whole rectangle; a width of 0 sizes the widget to its contents and
// uses only x and y, so height is then ignored. The name, read as Latin-1, becomes the object name
// that lookups by name find.
template <typename W>
W *placed(W *widget, const char *name, Place place)
{
    widget->setObjectName(QString::fromLatin1(name));
    if (place.width > 0)
        widget->setGeometry(place.x, place.y, place.width, place.height);
    else {
        widget->adjustSize();
        widget->move(place.x, place.y);
    }
    return widget;
}

} // namespace

QLabel *addLabel(QWidget *parent, const char *name, Place place, const QString &text)
{
    return placed(new QLabel(text, parent), name, place);
}

QLabel *addLabel(QWidget *parent, const char *name, Place place, const QString &text,
                 const FontSpec &font)
{
    auto *label = new QLabel(text, parent);
    label->setFont(makeFont(font));
    return placed(label, name, place);
}

QLineEdit *addEdit(QWidget *parent, const char *name, Place place, const QString &text)
{
    return placed(new QLineEdit(text, parent), name, place);
}

QPushButton *addButton(QWidget *parent, const char *name, Place place, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setAutoDefault(true);
    return placed(button, name, place);
}

QPushButton *addButton(QWidget *parent, const char *name, Place place, const QString &text,
                       const FontSpec &font)
{
    // The font is set after placed has sized the button, so a button of width 0 keeps the size
    // measured in the default font, unlike addLabel, which sets its font first.
    auto *button = addButton(parent, name, place, text);
    button->setFont(makeFont(font));
    return button;
}

QGroupBox *addGroup(QWidget *parent, const char *name, Place place, const QString &title)
{
    return placed(new QGroupBox(title, parent), name, place);
}

QCheckBox *addCheckBox(QWidget *parent, const char *name, Place place, const QString &text)
{
    return placed(new QCheckBox(text, parent), name, place);
}

EditableList *addList(QWidget *parent, const char *name, Place place, const QStringList &items,
                      int selected)
{
    return placed(new EditableList(items, selected, parent), name, place);
}

void showText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void showSelected(EditableList *list, int item)
{
    if (list->currentIndex() != item)
        list->setCurrentIndex(item);
}

} // namespace dalko
