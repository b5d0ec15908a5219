#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, no file this process writes grows past the limit: a full disk for this process alone. A
// write past it fails with EFBIG instead of ending the process.
class FileSizeLimit final
{
public:
    explicit FileSizeLimit(rlim_t bytes) : m_signal(std::signal(SIGXFSZ, SIG_IGN))
    {
        rlimit limited{};
        if (getrlimit(RLIMIT_FSIZE, &m_before) == 0) {
            limited = m_before;
            limited.rlim_cur = bytes;
            m_set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
        }
    }
    ~FileSizeLimit()
    {
        if (m_set)
            setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_before{};
    bool m_set = false;
    void (*m_signal)(int);
};
