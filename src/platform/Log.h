#pragma once
#include <string>
#include <vector>

namespace ferro::platform {

enum class LogLevel { INFO, WARNING, ERROR };

// Plain text log lines. The game writes the lines its rules name; tests read them back.
class Log {
  public:
    virtual ~Log() = default;
    virtual void Write(LogLevel pLevel, const std::string& pLine) = 0;
    void Info(const std::string& pLine) { Write(LogLevel::INFO, pLine); }
    void Warning(const std::string& pLine) { Write(LogLevel::WARNING, pLine); }
    void Error(const std::string& pLine) { Write(LogLevel::ERROR, pLine); }
};

// Keeps every line; optionally echoes them to stderr.
class MemoryLog : public Log {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    explicit MemoryLog(bool pEcho = false) : echo_(pEcho) {}
    void Write(LogLevel pLevel, const std::string& pLine) override;

    bool Contains(const std::string& pText) const;
    std::vector<Line> lines;

  private:
    bool echo_;
};

// Writes to stderr, dropping informational lines unless asked for them.
class StderrLog : public Log {
  public:
    explicit StderrLog(bool pVerbose = false) : verbose_(pVerbose) {}
    void Write(LogLevel pLevel, const std::string& pLine) override;

  private:
    bool verbose_;
};

}  // namespace ferro::platform
