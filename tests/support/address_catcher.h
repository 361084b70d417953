// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace testkit {

// Records the addresses handed to the desktop instead of starting a browser:
// while it lives, it is the handler of the maker's web address's scheme.
class AddressCatcher : public QObject {
    Q_OBJECT
public:
    AddressCatcher();
    ~AddressCatcher() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }

private:
    QString m_scheme;
};

} // namespace testkit
