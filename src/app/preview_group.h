#pragma once

#include <QGroupBox>

class QLabel;

// The preview group `GroupBox3` of the main window: the thumbnail panel
// `Panel2` with the picture `Image2`, and the labels of the photo's size and
// camera data. This class holds the controls and their empty state; filling
// them for a selected photo is the preview's job.
class PreviewGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit PreviewGroup(QWidget *parent = nullptr);

    // No picture, a 120 x 120 panel and the bare label captions.
    void ShowEmptyState();
    // Sets the panel to `width` x `height`; the picture follows, 2 pixels
    // smaller in each direction, inside the panel's bevel.
    void SetPanelSize(int width, int height);

    QLabel *Panel2;
    QLabel *Image2;
    QLabel *Label13;
    QLabel *Label18;
    QLabel *Label19;
    QLabel *Label20;
    QLabel *Label21;
    QLabel *Label22;
    QLabel *Label23;

signals:
    // A click on the picture (opens the editor).
    void image2Clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
