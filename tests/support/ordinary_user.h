// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace testkit {

// Root reads every folder whatever its permissions, so a test that needs one
// the program cannot read does those steps as an ordinary user: while this
// lives, every thread of the process acts as "nobody", root staying the
// saved user to return to. For an ordinary user it changes nothing.
// active() is false where root cannot give up its rights this way (no such
// user, or no right to switch).
class OrdinaryUser {
public:
    OrdinaryUser()
    {
#ifdef Q_OS_UNIX
        if (::geteuid() != 0) {
            m_active = true;
            return;
        }
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody || nobody->pw_uid == 0)
            return;
        if (::setegid(nobody->pw_gid) != 0)
            return;
        if (::seteuid(nobody->pw_uid) != 0) {
            (void)::setegid(0);
            return;
        }
        m_wasRoot = m_active = true;
#endif
    }
    ~OrdinaryUser()
    {
#ifdef Q_OS_UNIX
        if (m_wasRoot) {
            // Back to root, user first: only root may set the group again.
            if (::seteuid(0) != 0 || ::setegid(0) != 0)
                qFatal("could not return to the root user");
        }
#endif
    }
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

    [[nodiscard]] bool active() const
    {
        return m_active;
    }

private:
    bool m_active = false;
    bool m_wasRoot = false;
};

} // namespace testkit
