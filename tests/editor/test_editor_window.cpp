// SPDX-License-Identifier: GPL-3.0-or-later
// The photo editor driven through the real main window: its layout, the
// fitted view and its outline, the eight orientations, the steps through the
// list, the information list, and photos that change or vanish on disk.
#include "app/app_windows.h"
#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "editor/editor_window.h"
#include "editor/photo_view.h"
#include "editor/view_fit.h"
#include "fixture_jpeg.h"
#include "info/preview_panel.h"
#include "info/property_text.h"
#include "scripted_dialogs.h"
#include "test_helpers.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace app;

using namespace testkit;

namespace {

// Each test writes JPEG files into a temporary directory, lists them in a real main window, opens
// the editor through the main window's own click handler and compares view state, widgets and
// grabbed pixels. The windows are built anew for every test row, while the directory lives as long
// as the test object, so file names recur from row to row. Loading and reading ahead go on in the
// background, so a step is normally followed by settle() before anything is compared; a check made
// without it is there to show that no wait was needed.
const QColor kRed(220, 30, 30);
const QColor kGreen(30, 200, 30);
const QColor kBlue(30, 30, 220);
const QColor kYellow(230, 230, 30);

// Four colours, one per quarter: red top left, green top right, blue bottom
// left, yellow bottom right, so that every turn and mirror shows.
QImage quarters(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    // Yellow goes down first, so the loop writes just the other three quarters. At 900×1200 the
    // split is w = 450, h = 600: (449, 599) is red, (450, 599) green, (449, 600) blue and (450,
    // 600) stays yellow.
    image.fill(kYellow);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (x < w || y < h)
                image.setPixel(x, y, (x < w ? (y < h ? kRed : kBlue) : kGreen).rgb());
    return image;
}

// Compares channel by channel with a tolerance, since JPEG coding and scaling shift colours a
// little. Any two of the four test colours lie at least 190 apart in some channel, more than twice
// the tolerance, so no pixel can pass for two of them.
bool near(QRgb actual, const QColor &expected)
{
    return qAbs(qRed(actual) - expected.red()) < 48 &&
           qAbs(qGreen(actual) - expected.green()) < 48 &&
           qAbs(qBlue(actual) - expected.blue()) < 48;
}

QString describe(QRgb pixel)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

} // namespace

// QtTest runs the private slots in the order declared, with init() and cleanup() around every data
// row; a slot ending in _data supplies the rows of its namesake. The plain private functions are
// helpers and are not run by themselves.
class TestEditorWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void windowBeforeTheFirstPhoto();
    void fittedViewAndOutline_data();
    void fittedViewAndOutline();
    void orientations_data();
    void orientations();
    void orientationSurvivesClosingButNotNavigation();
    void navigation_data();
    void navigation();
    void mainWindowFollowsFirst();
    void neighboursAreReadAhead();
    void quickStepsShowTheLast();
    void informationList();
    void sizeRowKeepsTheStoredSizeWhenTurned();
    void vanishedPhotoKeepsThePicture();
    void photoChangedOnDiskIsShownAnew();
    void undecodablePixelsShowTheOutlineOnly();
    void closing_data();
    void closing();

private:
    QString photo(const QString &name, QSize size, const QList<imaging::PropertyItem> &exif = {});
    // Lists the photos and selects `row`; the preview has been shown.
    void list(const QStringList &paths, int row = 0);
    // Opens the editor as a double click on the selected row does, and
    // waits until its photo is shown.
    void openEditor();
    bool settle();
    void click(const char *button);
    // Renders the window with its child widgets. Pixel positions equal widget coordinates at a
    // device pixel ratio of 1, which the pixel checks count on.
    [[nodiscard]] QImage shot() const { return m_editor->grab().toImage(); }
    [[nodiscard]] QRect expectedPlace(QSize displayed) const;
    [[nodiscard]] QRect drawnPlace() const;
    template <typename T> T *child(const char *name) const
    {
        // Looks the widget up by object name and type; the result is null when either does not
        // match.
        return m_editor->findChild<T *>(QLatin1StringView(name));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<AppWindows> m_windows;
    // Not owned here: init() fills these from the new m_windows, so none of them may be carried
    // over from one row to the next.
    TForm1 *m_form = nullptr;
    editor::TshowjpgDlg *m_editor = nullptr;
    FileListView *m_list = nullptr;
};

void TestEditorWindow::init()
{
    // The scripted dialogs come before the windows, so they are in place for anything the windows
    // raise while being built.
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_dialogs->leaveDialogsOpen = true;
    m_windows = std::make_unique<AppWindows>();
    m_form = m_windows->Form1;
    m_editor = m_windows->showjpgDlg;
    m_list = m_form->ListView1;
    m_form->show();
    // A check that fails in init() makes QtTest skip the test function for this row.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestEditorWindow::cleanup()
{
    // The reverse of init(): the windows go first, while the dialogs are still there.
    m_windows.reset();
    m_dialogs.reset();
}

// Writes a quarters() picture of the given size, with the EXIF items if there are any, and returns
// the path used for listing. The high quality keeps the flat colours close enough for near().
QString TestEditorWindow::photo(const QString &name, QSize size,
                                const QList<imaging::PropertyItem> &exif)
{
    JpegRecipe fixture;
    fixture.pixels = quarters(size);
    fixture.quality = 92;
    fixture.exifIfd = exif;
    return writeJpeg(m_dir.path(), name, fixture);
}

void TestEditorWindow::list(const QStringList &paths, int row)
{
    for (const QString &path : paths)
        m_form->AddFileToList(path);
    m_list->selectRow(row);
    QCOMPARE(m_list->selectedRow(), row);
}

// Waits for the shown photo and also for the read-ahead of others, so that afterwards no
// background work is left to change the view. The result is false when the limit runs out, so
// callers wrap it in QVERIFY.
bool TestEditorWindow::settle()
{
    return waitUntil([this] { return !m_editor->isLoadingPhoto() && !m_editor->isReadingAhead(); },
                     20000);
}

void TestEditorWindow::openEditor()
{
    m_form->Image2Click();
    // A check that fails inside a helper returns from the helper alone; the calling test runs on,
    // already marked as failed.
    QVERIFY(m_editor->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    QVERIFY(settle());
}

// Sends a real mouse click, which a disabled button ignores. navigation() therefore emits clicked
// itself instead of calling this.
void TestEditorWindow::click(const char *button)
{
    QTest::mouseClick(child<QToolButton>(button), Qt::LeftButton);
}

// The image area starts right of the 201 pixel panel and ends 40 pixels above the bottom of the
// window. The editor's own FitPicture does the fitting, so comparisons with this pin down the area
// and the photo size handed to it, not the fitting arithmetic.
QRect TestEditorWindow::expectedPlace(QSize displayed) const
{
    return editor::FitPicture(displayed.width(), displayed.height(), m_editor->width() - 201,
                              m_editor->height() - 40, 201);
}

// FPicRight and FPicBottom lie one past the picture, so plain differences give its size: left 350
// and right 650 make a width of 300, while QRect::right() of the result is 649.
QRect TestEditorWindow::drawnPlace() const
{
    const editor::ViewState &view = m_editor->viewState();
    return QRect(view.FPicLeft, view.FPicTop, view.FPicRight - view.FPicLeft,
                 view.FPicBottom - view.FPicTop);
}

// Places are relative to each widget's parent. A negative y counts up from the bottom, so -36 in a
// client 770 high means 734; a negative width or height means that this side is not checked.
void TestEditorWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place"); // a negative value: taken from the client height

    QTest::newRow("Label3") << "Label3" << QRect(8, 8, -1, -1);
    QTest::newRow("ListView1") << "ListView1" << QRect(1, 33, 198, 280);
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(3, 320, 195, 113);
    QTest::newRow("Image2") << "Image2" << QRect(8, -36, 33, 33);
    QTest::newRow("Label1") << "Label1" << QRect(47, -36, -1, -1);
    QTest::newRow("Label2") << "Label2" << QRect(46, -20, -1, -1);
    QTest::newRow("Panel1") << "Panel1" << QRect(201, -36, -1, 35);
    QTest::newRow("SpeedButton5") << "SpeedButton5" << QRect(0, 0, 33, 25);
    QTest::newRow("SpeedButton6") << "SpeedButton6" << QRect(34, 0, 33, 25);
    QTest::newRow("SpeedButton7") << "SpeedButton7" << QRect(68, 0, 33, 25);
    QTest::newRow("SpeedButton8") << "SpeedButton8" << QRect(102, 0, 33, 25);
    QTest::newRow("ComboBox1") << "ComboBox1" << QRect(144, 0, 145, 24);
    QTest::newRow("SpeedButton1") << "SpeedButton1" << QRect(296, 0, 65, 22);
    QTest::newRow("SpeedButton2") << "SpeedButton2" << QRect(360, 0, 65, 22);
}

void TestEditorWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    const QWidget *widget = m_editor->findChild<QWidget *>(name);
    QVERIFY(widget);
    // The editor's height stands in for the parent's, so a row with a negative y suits only a
    // widget whose parent is as tall as the editor.
    const int CH = m_editor->height();
    const QRect actual = widget->geometry();
    QCOMPARE(actual.x(), place.x());
    QCOMPARE(actual.y(), place.y() < 0 ? CH + place.y() : place.y());
    if (place.width() >= 0)
        QCOMPARE(actual.width(), place.width());
    if (place.height() >= 0)
        QCOMPARE(actual.height(), place.height());
}

void TestEditorWindow::windowBeforeTheFirstPhoto()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(m_editor->pos(), QPoint(0, 0));
    // No frame offscreen: the client is the whole outer size.
    QCOMPARE(m_editor->size(), screen.size() - QSize(0, 30));
    // Equal limits mean that the user cannot resize the window, so the places checked in layout()
    // hold as long as it is open.
    QCOMPARE(m_editor->minimumSize(), m_editor->maximumSize());
    QVERIFY(m_editor->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(m_editor->palette().color(QPalette::Window), QColor(Qt::white));

    auto *panel = child<QFrame>("Panel2");
    QCOMPARE(panel->geometry(), QRect(0, 0, 201, m_editor->height()));
    QCOMPARE(panel->palette().color(QPalette::Window), QColor(243, 243, 243));
    QCOMPARE(child<QLabel>("Label3")->text(), QStringLiteral("图片Exif信息"));
    QCOMPARE(child<QLabel>("Label1")->text(), QStringLiteral("dirivid"));
    QCOMPARE(child<QLabel>("Label2")->text(), QStringLiteral("JPG图片批量缩放器"));
    QCOMPARE(child<QLabel>("Label2")->palette().color(QPalette::WindowText), QColor(255, 81, 81));
    auto *group = child<QGroupBox>("GroupBox1");
    QCOMPARE(group->title(), QStringLiteral("选区"));
    QVERIFY(!group->isEnabled());
    for (const char *edit : {"Edit1", "Edit2", "Edit3"}) {
        QVERIFY(child<QLineEdit>(edit)->isReadOnly());
        QVERIFY(child<QLineEdit>(edit)->text().isEmpty());
    }
    // These labels are searched by their text within the group, which leaves their object names
    // open.
    for (const QString &caption :
         {QStringLiteral("宽"), QStringLiteral("高"), QStringLiteral("实际大小")}) {
        bool found = false;
        for (const QLabel *label : group->findChildren<QLabel *>())
            found = found || label->text() == caption;
        QVERIFY2(found, qPrintable(caption));
    }

    // The toolbar strip: as wide as the window right of the panel, its
    // buttons centred in it.
    auto *strip = child<QFrame>("Panel1");
    auto *buttons = child<QFrame>("Panel3");
    QCOMPARE(strip->width(), m_editor->width() - 201);
    // Integer division drops a half pixel: in a window 800 wide the strip is 599 wide and the
    // buttons start at (599 - 441) / 2 = 79.
    QCOMPARE(buttons->geometry(), QRect((strip->width() - 441) / 2, 4, 441, 28));
    QCOMPARE(child<QToolButton>("SpeedButton1")->text(), QStringLiteral("截图"));
    QCOMPARE(child<QToolButton>("SpeedButton2")->text(), QStringLiteral("退出"));
    QVERIFY(!child<QToolButton>("SpeedButton1")->icon().isNull());
    QVERIFY(!child<QToolButton>("SpeedButton2")->icon().isNull());

    auto *orientation = child<QComboBox>("ComboBox1");
    // The order counts as much as the texts, because the other tests choose an orientation by its
    // index and treat the odd ones as quarter turns.
    const QStringList entries = {"正常", "旋转90度",       "旋转180度",       "旋转-90度",
                                 "镜像", "镜像并旋转90度", "镜像并旋转180度", "镜像并旋转-90度"};
    QCOMPARE(orientation->count(), entries.size());
    for (int i = 0; i < entries.size(); ++i)
        QCOMPARE(orientation->itemText(i), entries[i]);
    QCOMPARE(orientation->currentIndex(), 0);
    QVERIFY(!orientation->isEditable());

    auto *info = child<QTableWidget>("ListView1");
    QVERIFY(info->horizontalHeader()->isHidden());
    QVERIFY(info->showGrid());
    QCOMPARE(info->columnWidth(0), 60);
    QCOMPARE(info->columnWidth(1), 133);
    QCOMPARE(info->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(info->editTriggers(), QAbstractItemView::NoEditTriggers);

    // isHidden() is true only for a widget that is hidden itself. The editor has not been shown
    // yet, so !isVisible() would hold for every child and prove nothing.
    for (const char *hidden : {"Image3", "Image4", "Edit4"})
        QVERIFY2(child<QWidget>(hidden) && child<QWidget>(hidden)->isHidden(), hidden);
    QVERIFY(!m_editor->viewState().FCropMode);
}

void TestEditorWindow::fittedViewAndOutline_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("smaller than the area: own size, centred") << QSize(300, 200);
    QTest::newRow("landscape, fitted") << QSize(2400, 1200);
    QTest::newRow("portrait, fitted") << QSize(900, 1200);
}

void TestEditorWindow::fittedViewAndOutline()
{
    QFETCH(QSize, size);
    const QString path = photo("view.jpg", size);
    list({path});
    openEditor();

    QCOMPARE(m_editor->windowTitle(), path);
    const QRect place = expectedPlace(size);
    QCOMPARE(drawnPlace(), place);
    QCOMPARE(m_editor->viewState().FPhotoWidth, size.width());
    // Edit4 is one of the hidden widgets, yet it carries the photo's width as text.
    QCOMPARE(child<QLineEdit>("Edit4")->text(), QString::number(size.width()));
    if (size.width() < m_editor->width() - 201)
        QCOMPARE(place.size(), size);

    const QImage image = shot();
    // Built from left plus width because QRect::right() and bottom() are one less. These are the
    // first column and row past the picture, where its outline runs.
    const int right = place.left() + place.width();
    const int bottom = place.top() + place.height();
    // The outline: left and top on the picture's first column and row, right
    // and bottom just past it.
    for (const QPoint at :
         {QPoint(place.left(), place.center().y()), QPoint(place.center().x(), place.top()),
          QPoint(right, place.center().y()), QPoint(place.center().x(), bottom)}) {
        // A picture that fills the area ends at 201 + (width - 201) = width, a column the grab
        // does not have, so its right-hand line is not looked at.
        if (at.x() < image.width())
            QVERIFY2(near(image.pixel(at), Qt::black), qPrintable(describe(image.pixel(at))));
    }
    // The picture, a quarter in from each corner.
    const int qx = place.width() / 4;
    const int qy = place.height() / 4;
    QVERIFY(near(image.pixel(place.left() + qx, place.top() + qy), kRed));
    QVERIFY(near(image.pixel(right - qx, place.top() + qy), kGreen));
    QVERIFY(near(image.pixel(place.left() + qx, bottom - qy), kBlue));
    QVERIFY(near(image.pixel(right - qx, bottom - qy), kYellow));
    // White around it, down to the row below the image area.
    const int AH = m_editor->height() - 40;
    // The sample lies two columns left of the picture, clear of the outline. From left = 203 on
    // that is column 201 or more, so it cannot fall on the panel.
    if (place.left() > 202)
        QCOMPARE(QColor(image.pixel(place.left() - 2, place.center().y())), QColor(Qt::white));
    // Row AH can be expected to be white only when the outline's bottom line, on row bottom, lies
    // above it.
    if (bottom + 1 <= AH)
        QCOMPARE(QColor(image.pixel(place.center().x(), AH)), QColor(Qt::white));
    // The top right pixel must be bright unless the picture or its outline reaches the last
    // column.
    QCOMPARE(QColor(image.pixel(m_editor->width() - 1, 0)).value() > 200 ||
                 right >= image.width() - 1,
             true);
}

void TestEditorWindow::orientations_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("topLeft");
    QTest::addColumn<QColor>("topRight");
    QTest::addColumn<QColor>("bottomLeft");
    // Three corners are enough, as they leave just one colour for the fourth, and no two rows
    // share the same three. Traced for index 1, a clockwise turn: blue moves from bottom left to
    // top left, red from top left to top right, yellow from bottom right to bottom left.
    QTest::newRow("正常") << 0 << kRed << kGreen << kBlue;
    QTest::newRow("旋转90度") << 1 << kBlue << kRed << kYellow;
    QTest::newRow("旋转180度") << 2 << kYellow << kBlue << kGreen;
    QTest::newRow("旋转-90度") << 3 << kGreen << kYellow << kRed;
    QTest::newRow("镜像") << 4 << kGreen << kRed << kYellow;
    // The turn comes first and the mirror second. Turned by 90 degrees the top row is blue, red,
    // and mirrored it is red, blue, as here; mirroring first and then turning clockwise would put
    // yellow at the top left. Index 7 follows the same order.
    QTest::newRow("镜像并旋转90度") << 5 << kRed << kBlue << kGreen;
    QTest::newRow("镜像并旋转180度") << 6 << kBlue << kYellow << kRed;
    QTest::newRow("镜像并旋转-90度") << 7 << kYellow << kGreen << kBlue;
}

// A portrait photo larger than the area, turned and mirrored in memory only.
void TestEditorWindow::orientations()
{
    QFETCH(int, index);
    QFETCH(QColor, topLeft);
    QFETCH(QColor, topRight);
    QFETCH(QColor, bottomLeft);
    const QSize stored(900, 1200);
    const QString path = photo("turn.jpg", stored);
    // Taken before the editor sees the file. Should opening it fail, the empty array cannot match
    // the real bytes at the end, so the test fails instead of passing unnoticed.
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    list({path});
    openEditor();

    auto *orientation = child<QComboBox>("ComboBox1");
    orientation->setCurrentIndex(index);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex(), so the
    // test sends it itself.
    emit orientation->activated(index);
    QVERIFY(settle());
    // Odd indexes are the quarter turns and swap the sides: 900×1200 is shown as 1200×900.
    const QSize displayed = index % 2 ? stored.transposed() : stored;
    QCOMPARE(m_editor->viewState().FPhotoWidth, displayed.width());
    const QRect place = expectedPlace(displayed);
    QCOMPARE(drawnPlace(), place);

    const QImage image = shot();
    const int qx = place.width() / 4;
    const int qy = place.height() / 4;
    const QRgb tl = image.pixel(place.left() + qx, place.top() + qy);
    const QRgb tr = image.pixel(place.right() - qx, place.top() + qy);
    const QRgb bl = image.pixel(place.left() + qx, place.bottom() - qy);
    QVERIFY2(near(tl, topLeft), qPrintable(describe(tl)));
    QVERIFY2(near(tr, topRight), qPrintable(describe(tr)));
    QVERIFY2(near(bl, bottomLeft), qPrintable(describe(bl)));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before); // the file is never touched
}

void TestEditorWindow::orientationSurvivesClosingButNotNavigation()
{
    const QSize stored(900, 1200);
    // Both photos have the same size, so a change of the shown width can come only from the
    // orientation, not from the other photo.
    list({photo("a.jpg", stored), photo("b.jpg", stored)});
    openEditor();
    auto *orientation = child<QComboBox>("ComboBox1");
    orientation->setCurrentIndex(1);
    emit orientation->activated(1);
    QVERIFY(settle());
    QCOMPARE(m_editor->viewState().FPhotoWidth, 1200);

    // Closing hides the editor without destroying it, so the same object with the same combo box
    // is opened again below.
    click("SpeedButton2");
    QVERIFY(!m_editor->isVisible());
    openEditor();
    // The box must not merely still say index 1: the reopened photo is loaded turned as well,
    // hence the width of 1200 and the transposed place.
    QCOMPARE(orientation->currentIndex(), 1);
    QCOMPARE(m_editor->viewState().FPhotoWidth, 1200);
    QCOMPARE(drawnPlace(), expectedPlace(stored.transposed()));

    // The step to the next photo puts the orientation back to normal, and the width is the stored
    // 900 again.
    click("SpeedButton7");
    QVERIFY(settle());
    QCOMPARE(orientation->currentIndex(), 0);
    QCOMPARE(m_editor->viewState().FPhotoWidth, 900);
}

void TestEditorWindow::navigation_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // At either end of the list the target is the row itself: a step beyond it must neither wrap
    // round nor lose the selection.
    QTest::newRow("first") << "SpeedButton5" << 3 << 2 << 0;
    QTest::newRow("previous") << "SpeedButton6" << 3 << 2 << 1;
    QTest::newRow("previous at the first row") << "SpeedButton6" << 3 << 0 << 0;
    QTest::newRow("next") << "SpeedButton7" << 3 << 0 << 1;
    QTest::newRow("next at the last row") << "SpeedButton7" << 3 << 2 << 2;
    QTest::newRow("last") << "SpeedButton8" << 3 << 0 << 2;
}

void TestEditorWindow::navigation()
{
    QFETCH(QString, button);
    QFETCH(int, rows);
    QFETCH(int, from);
    QFETCH(int, to);
    QStringList paths;
    for (int i = 0; i < rows; ++i)
        paths.append(photo(QStringLiteral("%1.jpg").arg(i), QSize(320 + 40 * i, 240)));
    list(paths, from);
    openEditor();
    auto *orientation = child<QComboBox>("ComboBox1");
    // Something other than normal is chosen first, so that the reset checked below can be seen.
    // Index 2 is a half turn, which leaves the width as it was.
    orientation->setCurrentIndex(2);
    emit orientation->activated(2);
    QVERIFY(settle());

    // Pressed directly: the button may be disabled where the move's own
    // condition fails, as after leaving crop mode.
    emit child<QToolButton>(qPrintable(button))->clicked();
    QVERIFY(settle());
    QCOMPARE(m_list->selectedRow(), to);
    // The selected row and the view's current row are separate in Qt; both must move, or the
    // keyboard would go on from the old row.
    QCOMPARE(m_list->currentIndex().row(), to);
    QCOMPARE(m_editor->windowTitle(), paths[to]);
    // Holds for the two rows that stay where they are too: the button resets the orientation even
    // when there is nowhere to go.
    QCOMPARE(orientation->currentIndex(), 0);
    QCOMPARE(m_editor->viewState().FPhotoWidth, 320 + 40 * to);
    QCOMPARE(drawnPlace(), expectedPlace(QSize(320 + 40 * to, 240)));
}

// The main window's own handling of the move (preview, button states) runs
// before the editor loads the new photo.
void TestEditorWindow::mainWindowFollowsFirst()
{
    list({photo("a.jpg", {320, 240}), photo("b.jpg", {400, 240})});
    openEditor();
    QString titleWhenTheListMoved;
    // Notes the editor's title at the moment the list reports the move. The old name there proves
    // that the main window hears of the new row before the editor switches to it.
    connect(m_list, &FileListView::selectionChangedTo, this,
            [&] { titleWhenTheListMoved = m_editor->windowTitle(); });
    click("SpeedButton8");
    QVERIFY(settle());
    QVERIFY(titleWhenTheListMoved.endsWith(QStringLiteral("a.jpg")));
    QVERIFY(m_editor->windowTitle().endsWith(QStringLiteral("b.jpg")));
    QVERIFY(m_form->GroupBox3->Label13->text().contains(QStringLiteral("400×240")));
    // On the last of two rows nothing lies ahead, so the two forward buttons are off and the two
    // backward ones on.
    QVERIFY(!child<QToolButton>("SpeedButton7")->isEnabled());
    QVERIFY(!child<QToolButton>("SpeedButton8")->isEnabled());
    QVERIFY(child<QToolButton>("SpeedButton5")->isEnabled());
    QVERIFY(child<QToolButton>("SpeedButton6")->isEnabled());
}

// Once a photo is shown its neighbours are read ahead: a step to one of
// them shows it at once, without waiting for the background.
void TestEditorWindow::neighboursAreReadAhead()
{
    // Starts on the middle row, so there is a neighbour on either side to read ahead.
    list({photo("a.jpg", {1600, 1200}), photo("b.jpg", {1200, 1600}), photo("c.jpg", {1600, 900})},
         1);
    openEditor();
    click("SpeedButton7");
    // Checked straight after the click, with no settle(): the photo must already have been in
    // memory. The settle() calls further down let the next read-ahead finish before the next step
    // relies on it.
    QVERIFY(!m_editor->isLoadingPhoto());
    QVERIFY(m_editor->windowTitle().endsWith(QStringLiteral("c.jpg")));
    QCOMPARE(drawnPlace(), expectedPlace({1600, 900}));
    QVERIFY(settle());
    click("SpeedButton6");
    QVERIFY(!m_editor->isLoadingPhoto());
    QVERIFY(m_editor->windowTitle().endsWith(QStringLiteral("b.jpg")));
    // And so is the current photo turned the other way.
    QVERIFY(settle());
    auto *orientation = child<QComboBox>("ComboBox1");
    orientation->setCurrentIndex(3);
    emit orientation->activated(3);
    QVERIFY(!m_editor->isLoadingPhoto());
    // b.jpg is stored as 1200×1600, so a quarter turn shows it as 1600×1200.
    QCOMPARE(drawnPlace(), expectedPlace({1600, 1200}));
}

void TestEditorWindow::quickStepsShowTheLast()
{
    QStringList paths;
    for (int i = 0; i < 6; ++i)
        paths.append(photo(QStringLiteral("%1.jpg").arg(i), QSize(1600 + 16 * i, 1200)));
    list(paths);
    openEditor();
    // No wait between the clicks, so a new step comes while earlier work may still be running.
    // Five steps lead from row 0 to row 5, the last, whose width is 1600 + 80 = 1680.
    for (int i = 0; i < 5; ++i)
        click("SpeedButton7");
    QVERIFY(settle());
    // Delivers whatever is still queued, so that a late result of an overtaken photo would show up
    // in the checks below.
    QCoreApplication::processEvents();
    QCOMPARE(m_editor->windowTitle(), paths[5]);
    QCOMPARE(m_editor->viewState().FPhotoWidth, 1600 + 16 * 5);
}

void TestEditorWindow::informationList()
{
    // Rationals are numerator and denominator: 28/10 gives F 2.8. The exposure 10/25 s is 1/2.5,
    // shown as 1/2 with the fraction dropped.
    const QString path = photo("exif.jpg", {640, 480},
                               {testkit::rationalItem(info::TagFNumber, {{28, 10}}),
                                testkit::rationalItem(info::TagExposureTime, {{10, 25}}),
                                testkit::shortItem(info::TagMeteringMode, {2})});
    list({path});
    openEditor();
    auto *info = child<QTableWidget>("ListView1");
    QCOMPARE(info->rowCount(), 15);
    const auto value = [info](int row) { return info->item(row, 1)->text(); };
    QCOMPARE(info->item(0, 0)->text(), QStringLiteral("制造商"));
    QCOMPARE(info->item(5, 0)->text(), QStringLiteral("光  圈"));
    QCOMPARE(value(2), QStringLiteral("640×480"));
    QCOMPARE(value(5), QStringLiteral("F 2.8"));
    QCOMPARE(value(6), QStringLiteral("0.00"));
    QCOMPARE(value(7), QStringLiteral("1/2"));
    QCOMPARE(value(11), QStringLiteral("中央重点测光"));
    // 640 × 480 = 307200 pixels, or 30.72 units of ten thousand, cut to 30.
    QCOMPARE(value(13), QStringLiteral("30 万"));
    // The text must be the one the main list already holds. The check for content after it keeps
    // two empty texts from passing as equal.
    QCOMPARE(value(14), m_list->listModel()->entry(0).lengthText);
    QVERIFY(!value(14).isEmpty());
}

void TestEditorWindow::sizeRowKeepsTheStoredSizeWhenTurned()
{
    list({photo("a.jpg", {900, 1200})});
    openEditor();
    auto *orientation = child<QComboBox>("ComboBox1");
    orientation->setCurrentIndex(1);
    emit orientation->activated(1);
    QVERIFY(settle());
    // The view works with the turned width, while the information row goes on describing the file
    // as stored.
    QCOMPARE(m_editor->viewState().FPhotoWidth, 1200);
    QCOMPARE(child<QTableWidget>("ListView1")->item(2, 1)->text(), QStringLiteral("900×1200"));
}

// A photo deleted after it was listed: empty values, its caption, the
// previous picture left as it was, and no message.
void TestEditorWindow::vanishedPhotoKeepsThePicture()
{
    const QString kept = photo("kept.jpg", {1600, 1200});
    const QString gone = photo("gone.jpg", {1200, 1600});
    list({kept, gone});
    openEditor();
    // A copy, because viewState() returns a reference to the state that the next step changes.
    const editor::ViewState before = m_editor->viewState();
    const QImage pictureBefore = shot();
    // openEditor() has waited for the read-ahead of this neighbour too, so the step below also
    // shows that a picture already read is not used once its file is gone.
    QVERIFY(QFile::remove(gone));

    click("SpeedButton7");
    QVERIFY(settle());
    QCOMPARE(m_editor->windowTitle(), gone);
    const editor::ViewState &after = m_editor->viewState();
    // A width of 0 goes with a photo that could not be read, although the place still belongs to
    // the picture before it.
    QCOMPARE(after.FPhotoWidth, 0);
    QCOMPARE(drawnPlace(),
             QRect(before.FPicLeft, before.FPicTop, before.FPicRight - before.FPicLeft,
                   before.FPicBottom - before.FPicTop));
    // The piece compared starts right of the panel, whose information list does change.
    QVERIFY(shot().copy(201, 0, 300, 300) == pictureBefore.copy(201, 0, 300, 300));
    auto *info = child<QTableWidget>("ListView1");
    QCOMPARE(info->rowCount(), 15);
    QCOMPARE(info->item(2, 1)->text(), QStringLiteral("0×0"));
    QCOMPARE(info->item(6, 1)->text(), QStringLiteral("0.00"));
    QCOMPARE(info->item(13, 1)->text(), QStringLiteral("0 万"));
    QVERIFY(info->item(0, 1)->text().isEmpty());
    QVERIFY(m_dialogs->messages.isEmpty());
}

// The view matches the file on disk: written over while shown, it is shown
// anew.
void TestEditorWindow::photoChangedOnDiskIsShownAnew()
{
    const QString path = photo("a.jpg", {1600, 1200});
    list({path});
    openEditor();
    QCOMPARE(m_editor->viewState().FPhotoWidth, 1600);

    JpegRecipe replacement;
    // The sides are swapped against the first version, so the width tells old from new.
    replacement.pixels = quarters({1200, 1600});
    const QByteArray bytes = makeJpeg(replacement);
    {
        // The inner block closes the file, which writes out buffered bytes, before the wait
        // begins.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // settle() alone might return at once, since nothing is loading until the change has been
    // noticed. The new width is awaited first, then the rest of the work.
    QVERIFY(waitUntil([this] { return m_editor->viewState().FPhotoWidth == 1200; }));
    QVERIFY(settle());
    QCOMPARE(drawnPlace(), expectedPlace({1200, 1600}));
    QCOMPARE(child<QTableWidget>("ListView1")->item(2, 1)->text(), QStringLiteral("1200×1600"));
}

void TestEditorWindow::undecodablePixelsShowTheOutlineOnly()
{
    // Listed whole, then its quantisation tables taken out: the size reads,
    // nothing decodes.
    const QString path = photo("cut.jpg", {640, 480});
    // The order matters: the file is added to the list while whole, and damaged before the editor
    // opens it.
    list({path});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray jpeg = file.readAll();
    file.close();
    for (qsizetype at = jpeg.indexOf("\xFF\xDB"); at >= 0; at = jpeg.indexOf("\xFF\xDB"))
        jpeg.remove(at, 2 + ((quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3])));
    writeFile(m_dir.path(), "cut.jpg", jpeg);
    openEditor();
    QCOMPARE(m_editor->viewState().FPhotoWidth, 640);
    const QRect place = expectedPlace({640, 480});
    QCOMPARE(drawnPlace(), place);
    const QImage image = shot();
    // The size could still be read, so the outline is drawn in its usual place, but no photo
    // colour appears inside it.
    QVERIFY(near(image.pixel(place.left(), place.center().y()), Qt::black));
    QVERIFY(!near(image.pixel(place.center()), kRed));
}

void TestEditorWindow::closing_data()
{
    QTest::addColumn<bool>("byExitButton");
    QTest::newRow("退出") << true;
    QTest::newRow("close box") << false;
}

// Both ways out must end alike: the editor hidden, not destroyed, so that its state can still be
// read, and crop mode off.
void TestEditorWindow::closing()
{
    QFETCH(bool, byExitButton);
    list({photo("a.jpg", {320, 240})});
    openEditor();
    if (byExitButton)
        click("SpeedButton2");
    else
        m_editor->close();
    QVERIFY(!m_editor->isVisible());
    QVERIFY(!m_editor->viewState().FCropMode);
}

// Creates a QApplication, which widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestEditorWindow)
#include "test_editor_window.moc"
