// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_list_view.h"

#include "app/file_list_model.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace app {

FileListView::FileListView(QWidget *parent) : QTableView(parent), m_model(new FileListModel(this))
{
    setModel(m_model);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);

    // Fixed 20-pixel rows keep layout work constant however long the list is.
    QHeaderView *rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(20);

    QHeaderView *columns = horizontalHeader();
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->resizeSection(FileListModel::PathColumn, 300);
    columns->resizeSection(FileListModel::SizeColumn, 150);
    columns->resizeSection(FileListModel::LengthColumn, 150);

    // The selection stays as visible when the list loses the focus.
    QPalette pal = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    setPalette(pal);

    // The header would scroll the list by the wheel on its own; it and the
    // scroll bars follow the same rule as the rows.
    for (QWidget *part : {static_cast<QWidget *>(verticalScrollBar()),
                          static_cast<QWidget *>(horizontalScrollBar()),
                          static_cast<QWidget *>(columns), columns->viewport()})
        part->installEventFilter(this);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionChangedTo(selectedRow()); });
}

int FileListView::count() const
{
    return m_model->count();
}

QString FileListView::caption(int row) const
{
    return m_model->caption(row);
}

std::optional<QString> FileListView::lengthText(int row) const
{
    if (row < 0 || row >= count() || m_model->entry(row).lengthText.isEmpty())
        return std::nullopt;
    return m_model->entry(row).lengthText;
}

int FileListView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void FileListView::selectRow(int row)
{
    if (row < 0 || row >= count()) {
        selectionModel()->clearSelection();
        return;
    }
    // The view scrolls to a new current index by itself; not here.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
    setAutoScroll(scrolls);
}

void FileListView::wheelEvent(QWheelEvent *event)
{
    if (!applyWheelRule(event))
        QTableView::wheelEvent(event);
}

void FileListView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && selectedRow() >= 0 &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Delete)) {
        event->accept();
        if (key == Qt::Key_Delete)
            emit removeRequested();
        else
            emit openRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool FileListView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && applyWheelRule(static_cast<QWheelEvent *>(event)))
        return true;
    return QTableView::eventFilter(watched, event);
}

bool FileListView::applyWheelRule(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    // A sideways wheel is a different control and scrolls sideways as usual.
    if (angle.y() == 0 && angle.x() != 0)
        return false;
    // Never passed on, so the list does not scroll by the wheel itself.
    event->accept();
    // Touchpad scrolling starts and ends with events that carry no distance;
    // those are no step.
    if (angle.y() == 0 || selectedRow() < 0)
        return true;
    pressArrowKey(angle.y() > 0);
    return true;
}

void FileListView::pressArrowKey(bool up)
{
    QKeyEvent press(QEvent::KeyPress, up ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &press);
}

} // namespace app
