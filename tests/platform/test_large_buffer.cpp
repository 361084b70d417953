// SPDX-License-Identifier: GPL-3.0-or-later
// Huge pages for large buffers: the advice lands on exactly the whole 2 MB
// pages inside a buffer, as the process's own memory map tells.
#include "platform/large_buffer.h"

#include <QFile>
#include <QTest>

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

class TestLargeBuffer : public QObject {
    Q_OBJECT
private slots:
    void wholeHugePagesAdvised_data();
    void wholeHugePagesAdvised();
};

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;
constexpr std::size_t kHugePage = 2 * kMiB;
constexpr int kPages = 8; // the area each case works in, in huge pages

// Whether the mapping that holds `address` carries the huge page advice
// ("hg" among its flags in /proc/self/smaps).
bool advised(std::uintptr_t address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return false;
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        // A mapping's first line is "from-to perms ...", its fields "Name: ...".
        if (dash > 0 && space > dash && !line.left(space).contains(':')) {
            const std::uintptr_t from = line.left(dash).toULongLong(nullptr, 16);
            const std::uintptr_t to = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
            inside = address >= from && address < to;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.split(' ').contains("hg");
        }
    }
    return false;
}

} // namespace

void TestLargeBuffer::wholeHugePagesAdvised_data()
{
    QTest::addColumn<qulonglong>("offset"); // of the buffer in the area
    QTest::addColumn<qulonglong>("bytes");
    QTest::addColumn<QString>("expected"); // per huge page of the area: advised or not

    QTest::newRow("two whole pages") << qulonglong(0) << qulonglong(4 * kMiB) << "++------";
    QTest::newRow("a plane off the grid")
        << qulonglong(16 * 1024) << qulonglong(12 * kMiB) << "-+++++--";
    QTest::newRow("ends inside a page")
        << qulonglong(kHugePage) << qulonglong(5 * kMiB) << "-++-----";
    QTest::newRow("spans a boundary, holds no page")
        << qulonglong(kMiB) << qulonglong(2 * kMiB) << "--------";
    QTest::newRow("small") << qulonglong(0) << qulonglong(kMiB) << "--------";
}

void TestLargeBuffer::wholeHugePagesAdvised()
{
#if !defined(__linux__)
    QSKIP("huge pages are asked for on Linux only");
#else
    if (!QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
        QSKIP("this kernel has no transparent huge pages");
    QFETCH(qulonglong, offset);
    QFETCH(qulonglong, bytes);
    QFETCH(QString, expected);

    // An area of its own on the huge page grid, so that every case sees the
    // same pages; guard pages on both sides keep neighbours from merging in.
    const std::size_t span = (kPages + 2) * kHugePage;
    void *mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    QVERIFY(mapped != MAP_FAILED);
    const auto base =
        (reinterpret_cast<std::uintptr_t>(mapped) + 4096 + kHugePage - 1) / kHugePage * kHugePage;
    QCOMPARE(mprotect(reinterpret_cast<void *>(base - 4096), 4096, PROT_NONE), 0);
    QCOMPARE(mprotect(reinterpret_cast<void *>(base + kPages * kHugePage), 4096, PROT_NONE), 0);

    platform::adviseHugePages(reinterpret_cast<void *>(base + offset), bytes);
    QString seen;
    for (int page = 0; page < kPages; ++page)
        seen += advised(base + page * kHugePage) ? u'+' : u'-';
    munmap(mapped, span);
    QCOMPARE(seen, expected);
#endif
}

QTEST_GUILESS_MAIN(TestLargeBuffer)
#include "test_large_buffer.moc"
