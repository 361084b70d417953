// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form_fields.h"

#include "ui/ui_style.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>

namespace app {


// Builds the window's input and display widgets and adjusts their palettes. Each builder creates
// its widget under `parent`, which then owns and deletes it, names it and places it in the
// parent's coordinates. The count display starts from the plain line edit, and the number field
// gets its digit colour from the palette helper. Palettes are changed on a copy and set back,
// since palette() is read-only.
QGroupBox *groupBox(QWidget *parent, const char *name, const QRect &place)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(QLatin1StringView(name));
    box->setGeometry(place);
    return box;
}

QLineEdit *lineEdit(QWidget *parent, const char *name, const QRect &place)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1StringView(name));
    edit->setGeometry(place);
    return edit;
}

// The face goes into all three colour groups, but the text colour only into Active and Inactive,
// so a disabled field keeps its own disabled text colour.
void setFieldColours(QWidget *field, const QColor &face, const QColor &text)
{
    QPalette pal = field->palette();
    if (face.isValid())
        pal.setColor(QPalette::Base, face);
    if (text.isValid()) {
        pal.setColor(QPalette::Active, QPalette::Text, text);
        pal.setColor(QPalette::Inactive, QPalette::Text, text);
        pal.setColor(QPalette::Active, QPalette::ButtonText, text);
        pal.setColor(QPalette::Inactive, QPalette::ButtonText, text);
    }
    field->setPalette(pal);
}

QSpinBox *spinEdit(QWidget *parent, const char *name, const QRect &place, int value, int step,
                   int maximum, int maxLength, bool enabled)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1StringView(name));
    spin->setGeometry(place);
    // The range must come before the value: a new spin box runs from 0 to 99, so a value of 800
    // set first would be cut to 99.
    spin->setRange(1, maximum);
    spin->setSingleStep(step);
    spin->setValue(value);
    spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An empty or too small text left behind (the limits and the length let
    // no other bad text in) turns into the minimum, as a run reads it.
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // The spin box itself has no length limit; the line edit inside it, one of its children, does.
    if (auto *edit = spin->findChild<QLineEdit *>())
        edit->setMaxLength(maxLength);
    setFieldColours(spin, {}, ui::kCrimson);
    spin->setEnabled(enabled);
    return spin;
}

QRadioButton *radioButton(QWidget *parent, const char *name, int left, int top,
                          const QString &caption)
{
    auto *radio = new QRadioButton(caption, parent);
    radio->setObjectName(QLatin1StringView(name));
    // This sets only the position; the size then follows from the caption in the font now in
    // force.
    radio->move(left, top);
    radio->adjustSize();
    return radio;
}

QLineEdit *countField(QWidget *parent, const char *name, const QRect &place)
{
    QLineEdit *field = lineEdit(parent, name, place);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; background: white;"
                                        " color: red; padding: 0 2px; }")
                             .arg(ui::kActiveCaption.name()));
    return field;
}

QProgressBar *runProgressBar(QWidget *parent, const char *name, const QRect &place)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QLatin1StringView(name));
    bar->setGeometry(place);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    QPalette pal = bar->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText,
                                     QPalette::Base, QPalette::Window, QPalette::Button})
        pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
    bar->setPalette(pal);
    return bar;
}

// Only the Disabled group changes. Children inherit it through Qt's palette propagation, except
// for colours they set themselves.
void setDisabledTextColour(QWidget *widget, const QColor &colour)
{
    QPalette pal = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, colour);
    widget->setPalette(pal);
}

} // namespace app
