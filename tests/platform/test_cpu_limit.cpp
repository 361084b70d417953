// SPDX-License-Identifier: GPL-3.0-or-later
// The processors a process may keep busy under a container's CPU limit, read
// from control group files laid out in a folder of the test's own.
#include "platform/background/background.h"
#include "platform/cpu_limit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace platform;

// Checks the step from control group settings to a number of CPUs, first on plain text, then on a
// folder tree built for each row, and last on the running process. The tables write "no limit" as
// 0, which is what value_or(0) makes of an empty result. The last test starts this same program
// again inside a real control group and tells it through an environment variable which count to
// expect.
class TestCpuLimit : public QObject {
    Q_OBJECT
private slots:
    void cpuMax_data();
    void cpuMax();
    void cfs_data();
    void cfs();
    void groupTree_data();
    void groupTree();
    void neverMoreThanTheMachine();
    void followsARealQuota();
};

void TestCpuLimit::cpuMax_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("cpus"); // 0: no limit

    QTest::newRow("no limit") << QByteArray("max 100000\n") << 0;
    QTest::newRow("two CPUs") << QByteArray("200000 100000\n") << 2;
    // Part of a CPU still needs a worker; one and a half need two.
    QTest::newRow("half a CPU") << QByteArray("50000 100000\n") << 1;
    // The quota is divided by the period and rounded up: 150000 / 100000 is 1.5, so 2.
    QTest::newRow("one and a half") << QByteArray("150000 100000\n") << 2;
    // There is no tolerance in the rounding: a single unit above 200000 already asks for a third
    // CPU. The missing line end must not matter either.
    QTest::newRow("just over two") << QByteArray("200001 100000") << 3;
    QTest::newRow("another period") << QByteArray("400000 50000\n") << 8;
    // A missing period is not filled in with a default. Like the other malformed texts below, it
    // counts as no limit, and so does a zero period, which can't be divided by.
    QTest::newRow("quota only") << QByteArray("200000\n") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("zero period") << QByteArray("200000 0\n") << 0;
    QTest::newRow("negative") << QByteArray("-1 100000\n") << 0;
    QTest::newRow("words") << QByteArray("two 100000\n") << 0;
}

void TestCpuLimit::cpuMax()
{
    QFETCH(QByteArray, text);
    QFETCH(int, cpus);
    QCOMPARE(cpuLimitFromCpuMax(text).value_or(0), cpus);
}

void TestCpuLimit::cfs_data()
{
    QTest::addColumn<QByteArray>("quota");
    QTest::addColumn<QByteArray>("period");
    QTest::addColumn<int>("cpus");

    // Here quota and period come from two separate files, and a quota of -1 means unlimited.
    QTest::newRow("no limit") << QByteArray("-1\n") << QByteArray("100000\n") << 0;
    QTest::newRow("four CPUs") << QByteArray("400000\n") << QByteArray("100000\n") << 4;
    QTest::newRow("rounded up") << QByteArray("250000\n") << QByteArray("100000\n") << 3;
    QTest::newRow("no period") << QByteArray("250000\n") << QByteArray() << 0;
}

void TestCpuLimit::cfs()
{
    QFETCH(QByteArray, quota);
    QFETCH(QByteArray, period);
    QFETCH(int, cpus);
    QCOMPARE(cpuLimitFromCfs(quota, period).value_or(0), cpus);
}

void TestCpuLimit::groupTree_data()
{
    QTest::addColumn<QByteArray>("procSelfCgroup");
    QTest::addColumn<QStringList>("files"); // path=content under the root
    QTest::addColumn<int>("cpus");

    // cgroup v2, the process in a pod's group below the kubepods slice.
    QTest::newRow("v2, limit on the group itself")
        << QByteArray("0::/kubepods/pod1/c1\n")
        << QStringList{"kubepods/pod1/c1/cpu.max=200000 100000", "kubepods/pod1/cpu.max=max 100000"}
        << 2;
    // The group itself is unlimited and pod1 has no file, yet the quota two levels up counts:
    // 300000 / 100000 is 3. The search must go on past both.
    QTest::newRow("v2, limit above the group")
        << QByteArray("0::/kubepods/pod1/c1\n")
        << QStringList{"kubepods/pod1/c1/cpu.max=max 100000", "kubepods/cpu.max=300000 100000"}
        << 3;
    // The smallest limit on the way up wins, wherever it stands: 8 CPUs for the group but 1 for
    // its parent gives 1.
    QTest::newRow("v2, the tightest of them")
        << QByteArray("0::/a/b\n")
        << QStringList{"a/b/cpu.max=800000 100000", "a/cpu.max=100000 100000"} << 1;
    QTest::newRow("v2, no limit anywhere")
        << QByteArray("0::/a/b\n") << QStringList{"a/b/cpu.max=max 100000"} << 0;
    // A container's own group is the root of what it sees, whatever path
    // the host names.
    QTest::newRow("v2, container sees its group at the root")
        << QByteArray("0::/host/path\n") << QStringList{"cpu.max=200000 100000"} << 2;
    QTest::newRow("v2 in a hybrid layout")
        << QByteArray("0::/job\n") << QStringList{"unified/job/cpu.max=100000 100000"} << 1;
    // cgroup v1: Slurm's and older Docker's layout.
    QTest::newRow("v1, cpu and cpuacct together")
        << QByteArray("4:memory:/x\n3:cpu,cpuacct:/slurm/job7\n")
        << QStringList{"cpu,cpuacct/slurm/job7/cpu.cfs_quota_us=400000",
                       "cpu,cpuacct/slurm/job7/cpu.cfs_period_us=100000"}
        << 4;
    // The group's own quota is -1, so the parent's 150000 / 100000 applies, rounded up to 2.
    QTest::newRow("v1, cpu on its own")
        << QByteArray("1:cpu:/docker/abc\n2:cpuacct:/docker/abc\n")
        << QStringList{"cpu/docker/abc/cpu.cfs_quota_us=-1",
                       "cpu/docker/abc/cpu.cfs_period_us=100000",
                       "cpu/docker/cpu.cfs_quota_us=150000", "cpu/docker/cpu.cfs_period_us=100000"}
        << 2;
    // The controller has to be cpu itself; cpuset merely begins with the same letters.
    QTest::newRow("v1, cpuset only")
        << QByteArray("3:cpuset:/x\n") << QStringList{"cpuset/x/cpu.cfs_quota_us=100000"} << 0;
    QTest::newRow("nothing readable") << QByteArray() << QStringList() << 0;
}

void TestCpuLimit::groupTree()
{
    QFETCH(QByteArray, procSelfCgroup);
    QFETCH(QStringList, files);
    QFETCH(int, cpus);

    // Takes the place of the cgroup mount point. Each row gets a new one, so files of an earlier
    // row can't affect the result.
    QTemporaryDir root;
    for (const QString &file : files) {
        const QString path = root.filePath(file.section(u'=', 0, 0));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // Closed at the end of each pass, which writes the buffered text to disk before
        // cgroupCpuLimit reads it.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file.section(u'=', 1).toUtf8() + '\n');
    }
    QCOMPARE(cgroupCpuLimit(procSelfCgroup, root.path()).value_or(0), cpus);
}

void TestCpuLimit::neverMoreThanTheMachine()
{
    const int cpus = background::idealThreadCount();
    QVERIFY(cpus >= 1);
    QVERIFY(cpus <= std::max(1, QThread::idealThreadCount()));
    // Without a limit on this process, value_or(cpus) compares the count with itself and the check
    // holds.
    QVERIFY(cpus <= processCpuLimit().value_or(cpus));
}

// A control group of the test's own with a quota of one CPU, where the
// machine lets the test make one (root, a writable cgroup file system): the
// test runs again inside it and counts.
void TestCpuLimit::followsARealQuota()
{
    // This is the branch the child process takes. It has to come first and return, or the child
    // would make a group and start a child of its own.
    if (qEnvironmentVariableIsSet("JPEGBATCH_EXPECTED_CPUS")) {
        QCOMPARE(background::idealThreadCount(),
                 qEnvironmentVariableIntValue("JPEGBATCH_EXPECTED_CPUS"));
        return;
    }
    if (QThread::idealThreadCount() < 2)
        QSKIP("one CPU: a quota of one would change nothing");
    // The process id keeps test runs at the same time from using the same group.
    const QString name =
        QStringLiteral("jpegbatch-test-%1").arg(QCoreApplication::applicationPid());
    QString group;
    QStringList files; // file=content
    // The separate cpu controller folder is tried first, then the unified layout. Either way the
    // quota equals the period, which makes one CPU. With neither, group stays empty and the test
    // is skipped.
    if (QFile::exists(QStringLiteral("/sys/fs/cgroup/cpu/cpu.cfs_quota_us"))) {
        group = QStringLiteral("/sys/fs/cgroup/cpu/") + name;
        files = {"cpu.cfs_period_us=100000", "cpu.cfs_quota_us=100000"};
    } else if (QFile::exists(QStringLiteral("/sys/fs/cgroup/cgroup.subtree_control"))) {
        group = QStringLiteral("/sys/fs/cgroup/") + name;
        files = {"cpu.max=100000 100000"};
    }
    if (group.isEmpty() || !QDir().mkdir(group))
        QSKIP("no control group can be made here");
    // Set up before the skips below, since QSKIP returns from the function. A group can be removed
    // only once no process is left in it; child is declared later and so destroyed earlier, which
    // ends a child still running.
    const auto removeGroup = qScopeGuard([&] { QDir().rmdir(group); });
    for (const QString &file : files) {
        QFile out(group + u'/' + file.section(u'=', 0, 0));
        // QFile buffers the write, so a refusal by the kernel may show only in flush().
        if (!out.open(QIODevice::WriteOnly) || out.write(file.section(u'=', 1).toLatin1()) < 0 ||
            !out.flush())
            QSKIP("the control group takes no CPU quota here");
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts from the current environment because the one set on the child replaces everything it
    // would inherit.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JPEGBATCH_EXPECTED_CPUS"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // The shell writes its own process id into the group, then exec replaces it with the test
    // under the same id, so the test is under the quota from its start. The argument after the
    // script becomes $0, the path of this program. If joining the group fails, && keeps the test
    // from running and the exit code is not 0.
    child.start(
        QStringLiteral("/bin/sh"),
        {"-c",
         QStringLiteral(R"(echo $$ > "%1/cgroup.procs" && exec "$0" followsARealQuota)").arg(group),
         QCoreApplication::applicationFilePath()});
    QVERIFY(child.waitForFinished(60000));
    // QtTest exits with the number of failed tests, so 0 means the child counted one CPU;
    // otherwise its merged output becomes the message.
    QVERIFY2(child.exitCode() == 0, child.readAll().constData());
}

QTEST_GUILESS_MAIN(TestCpuLimit)
#include "test_cpu_limit.moc"
