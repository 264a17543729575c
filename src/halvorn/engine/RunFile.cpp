/*
 * Writes a recorded run as lines of text and reads such text back into a RunFile. CRunFileWriter
 * is called in the order of the format: writeHeader, then the steps and log lines as they happen,
 * then writeEnd, with take() handing over the finished text in between. CRunParser expects the
 * same order and stops at the first line that breaks it, leaving one reason in the error string.
 * Writer and parser share hashLine, whose state runs on from line to line, so a check value
 * vouches for its own line and for those before it.
 */
#include "halvorn/engine/RunFile.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/base/Version.h"
#include "halvorn/window/Keys.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace halvorn
{

namespace
{
// The standard FNV-1a starting values and primes: 32 bits for the check values of lines, 64 bits
// for the digests of data files. With other values, runs already recorded would no longer match.
constexpr std::uint32_t FnvOffset32 = 2166136261u;
constexpr std::uint32_t FnvPrime32 = 16777619u;
constexpr std::uint64_t FnvOffset64 = 14695981039346656037ull;
constexpr std::uint64_t FnvPrime64 = 1099511628211ull;

// " #" and eight hex digits end every line.
constexpr std::size_t CheckLength = 10;
// GLFW's first and last key codes and its last mouse button.
constexpr int FirstKeyCode = 32;
constexpr int LastKeyCode = 348;
constexpr int LastButton = 7;

// Pairs a key code with the name that follows "h:" in a step line, so the file does not depend on
// the code's number.
struct HotKeyName
{
    int key;
    const char* name;
};
// The hot keys that change what a run shows. Mouse capture (1) belongs to the pointer
// of whoever recorded it, and F1, F11 and F12 are tools that change nothing in the run.
constexpr HotKeyName HotKeyNames[] = {{Key::F2, "F2"}, {Key::F3, "F3"},    {Key::F8, "F8"},   {Key::F9, "F9"},
                                      {Key::H, "H"},   {Key::Digit2, "2"}, {Key::Digit3, "3"}};

// Continues the FNV-1a hash over one line and returns the new state for the next. The closing '\n'
// makes line borders count: "ab" then "c" hashes differently from "a" then "bc". The cast keeps
// bytes above 127 from being sign-extended where char is signed.
std::uint32_t hashLine(std::uint32_t state, const std::string& content)
{
    for (const char c : content)
    {
        state = (state ^ static_cast<unsigned char>(c)) * FnvPrime32;
    }
    return (state ^ static_cast<unsigned char>('\n')) * FnvPrime32;
}

// Lower-case hex, padded with zeros to at least `digits`: hex(255, 8) gives "000000ff". A larger
// value is not cut, and the buffer holds the 16 digits of a full 64-bit value.
std::string hex(std::uint64_t value, int digits)
{
    char text[24];
    std::snprintf(text, sizeof(text), "%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

// Takes 1 to 16 lower-case digits, the form hex() writes. Sixteen digits fill 64 bits exactly, so
// strtoull cannot overflow, and `value` is left alone on failure.
bool parseHex(const std::string& text, std::uint64_t& value)
{
    if (text.empty() || text.size() > 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos)
    {
        return false;
    }
    value = std::strtoull(text.c_str(), nullptr, 16);
    return true;
}

// A decimal integer, digits only after an optional minus, within [low, high].
bool parseInteger(const std::string& text, long long low, long long high, long long& value)
{
    // The number of digits without the minus: "-12" has 2, and the search for other characters
    // starts at index 1. A lone "-" or an empty text has 0 and is refused, as is "+5". At most 18
    // digits fit a long long.
    const std::size_t digits = text.size() - (!text.empty() && text[0] == '-' ? 1 : 0);
    if (digits == 0 || digits > 18 ||
        text.find_first_not_of("0123456789", text.size() - digits) != std::string::npos)
    {
        return false;
    }
    // strtoll sets errno on failure but does not clear it on success, so an older error would be
    // taken for one of this call.
    errno = 0;
    value = std::strtoll(text.c_str(), nullptr, 10);
    return errno == 0 && value >= low && value <= high;
}

// The limits must lie within int, as the cast does not check. `value` changes on success alone.
bool parseInt(const std::string& text, long long low, long long high, int& value)
{
    long long wide = 0;
    if (!parseInteger(text, low, high, wide))
    {
        return false;
    }
    value = static_cast<int>(wide);
    return true;
}

// Splits at single blanks. Two blanks in a row give an empty word, which the parsers then refuse;
// one blank at the end adds no word.
std::vector<std::string> splitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find(' ', start);
        words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    return words;
}

// The text after the first `count` words, as written (a path may hold blanks).
bool restAfterWords(const std::string& text, int count, std::string& rest)
{
    std::size_t at = 0;
    for (int i = 0; i < count; ++i)
    {
        // Steps past one blank for each word. With count 3, "data 0f 12 my file" leaves "my file".
        at = text.find(' ', at);
        if (at == std::string::npos)
        {
            return false;
        }
        ++at;
    }
    rest = text.substr(at);
    return !rest.empty();
}

// Writes an event in the form parseEventToken reads: pressing key 65 is "+65", moving the mouse to
// 10, -3 is "m:10,-3", releasing button 0 is "b-0".
std::string eventToken(const RunEvent& event)
{
    switch (event.type)
    {
    case ERunEvent::KeyPressed:
        return "+" + std::to_string(event.a);
    case ERunEvent::KeyRepeated:
        return "*" + std::to_string(event.a);
    case ERunEvent::KeyReleased:
        return "-" + std::to_string(event.a);
    case ERunEvent::MouseMoved:
        return "m:" + std::to_string(event.a) + "," + std::to_string(event.b);
    case ERunEvent::ButtonPressed:
        return "b+" + std::to_string(event.a);
    case ERunEvent::ButtonReleased:
        return "b-" + std::to_string(event.a);
    }
    // Reached only by a type outside the cases above; parseEventToken refuses "?", so it cannot
    // pass for an event.
    return "?";
}

// Reads one token and appends it to the step. Hot keys and input events go to separate lists, each
// in the order read, so the order between the two kinds is not kept. A refused token appends
// nothing.
bool parseEventToken(const std::string& token, RunStep& step)
{
    RunEvent event;
    if (token.rfind("h:", 0) == 0)
    {
        // 0 means the name is not among HotKeyNames.
        const int key = hotKeyCodeOf(token.substr(2));
        if (key == 0)
        {
            return false;
        }
        step.hotKeys.push_back(key);
        return true;
    }
    if (token.rfind("m:", 0) == 0)
    {
        const std::size_t comma = token.find(',');
        if (comma == std::string::npos)
        {
            return false;
        }
        event.type = ERunEvent::MouseMoved;
        // In "m:10,-3" the comma is at index 4, so x is the 2 characters from index 2 and y starts
        // at index 5.
        if (!parseInt(token.substr(2, comma - 2), -2147483647, 2147483647, event.a) ||
            !parseInt(token.substr(comma + 1), -2147483647, 2147483647, event.b))
        {
            return false;
        }
        step.events.push_back(event);
        return true;
    }
    if (token.rfind("b+", 0) == 0 || token.rfind("b-", 0) == 0)
    {
        event.type = token[1] == '+' ? ERunEvent::ButtonPressed : ERunEvent::ButtonReleased;
        if (!parseInt(token.substr(2), 0, LastButton, event.a))
        {
            return false;
        }
        step.events.push_back(event);
        return true;
    }
    if (token.size() < 2 || (token[0] != '+' && token[0] != '-' && token[0] != '*'))
    {
        return false;
    }
    event.type = token[0] == '+'   ? ERunEvent::KeyPressed
                 : token[0] == '-' ? ERunEvent::KeyReleased
                                   : ERunEvent::KeyRepeated;
    // The sign is cut off first, so the minus of "-65" means a release and not a negative code.
    if (!parseInt(token.substr(1), FirstKeyCode, LastKeyCode, event.a))
    {
        return false;
    }
    step.events.push_back(event);
    return true;
}

// Reads the text line by line, checking each line's value before anything reads it.
class CRunParser
{
public:
    // Holds references only: the text, the run and the error string must live until parse() has
    // returned.
    CRunParser(const std::string& text, RunFile& run, std::string& error)
        : m_text(text), m_run(run), m_error(error)
    {
    }

    bool parse()
    {
        // Clears what an earlier use left in the run. After a failure the run holds what was read
        // up to the bad line, so its contents count only when parse() returns true.
        m_run = RunFile();
        if (m_text.empty())
        {
            return fail("is empty: not a recorded run");
        }
        return parseHeader() && parseBody();
    }

private:
    // The next line's content, its check value verified; false at the end of the text
    // (m_atEnd) or on a failure (m_error set).
    bool nextLine(std::string& content)
    {
        if (m_at >= m_text.size())
        {
            m_atEnd = true;
            return false;
        }
        const std::size_t newline = m_text.find('\n', m_at);
        // Counted before the checks, so that messages name the line being read, starting from 1.
        ++m_line;
        // The writer ends each line with a newline, so a missing one means that writing stopped in
        // the middle of a line.
        if (newline == std::string::npos)
        {
            return truncated("its last line is cut short");
        }
        const std::string line = m_text.substr(m_at, newline - m_at);
        m_at = newline + 1;
        std::uint64_t written = 0;
        // The check value takes the last 10 characters: "end 5 #0000abcd" has 15, so " #" is at
        // index 5, the hex digits follow, and the content is the first 5.
        if (line.size() < CheckLength || line.compare(line.size() - CheckLength, 2, " #") != 0 ||
            !parseHex(line.substr(line.size() - 8), written))
        {
            // A first line with neither check value nor magic word points to some other kind of
            // file, which deserves a different message than a damaged run.
            if (m_line == 1 && line.rfind(RunFileMagic, 0) != 0)
            {
                return fail("is not a recorded run (its first line is not \"" + std::string(RunFileMagic) +
                            " " + std::to_string(RunFileFormat) + "\")");
            }
            return damaged("the line has no check value");
        }
        content = line.substr(0, line.size() - CheckLength);
        // The state covers the lines so far, this one included. A lost or swapped line therefore
        // shows at the next line read, even if that line itself is intact.
        m_check = hashLine(m_check, content);
        if (written != m_check)
        {
            return damaged("the line does not match its check value (a byte was changed, or a line lost)");
        }
        return true;
    }

    // A header line "<key> <value...>"; the value is what follows the key and a blank.
    bool headerLine(const char* key, std::string& value)
    {
        std::string content;
        if (!nextLine(content))
        {
            // nextLine sets no error at the plain end of the text, so the message is made here. In
            // the other case m_error already holds the reason and must not be overwritten.
            return m_atEnd ? truncated(std::string("it ends before the header's \"") + key + "\" line")
                           : false;
        }
        const std::string prefix = std::string(key) + " ";
        // The key must be followed by a blank and at least one character, so an empty value is
        // refused.
        if (content.rfind(prefix, 0) != 0 || content.size() == prefix.size())
        {
            return damaged(std::string("the header's \"") + key + "\" line was expected");
        }
        value = content.substr(prefix.size());
        return true;
    }

    // Reads the header in the fixed order in which writeHeader writes it. A new field has to be
    // added at the same place in both, and changes the format.
    bool parseHeader()
    {
        std::string value;
        // The magic word is the key of the first line and the format number its value.
        if (!headerLine(RunFileMagic, value))
        {
            return false;
        }
        int format = 0;
        if (!parseInt(value, 1, 1000000, format))
        {
            return damaged("the format version is no number");
        }
        // Checked before anything else is read, as the lines of another format may follow other
        // rules.
        if (format != RunFileFormat)
        {
            return fail("is a run of format " + std::to_string(format) + "; this program reads format " +
                        std::to_string(RunFileFormat));
        }
        RunHeader& header = m_run.header;
        // The engine version is stored as written and not compared here; a run of another version
        // still parses.
        if (!headerLine("engine", header.engineVersion) || !headerLine("mode", header.mode))
        {
            return false;
        }
        if (header.mode != "demo" && header.mode != "game")
        {
            return damaged("the mode is neither demo nor game");
        }
        if (!headerLine("world", header.world) || !headerLine("renderer", header.renderer))
        {
            return false;
        }
        if (header.renderer != "deferred" && header.renderer != "forward")
        {
            return damaged("the renderer is neither deferred nor forward");
        }
        if (!headerLine("window", value))
        {
            return false;
        }
        const std::vector<std::string> size = splitWords(value);
        // "1280 720" gives width 1280 and height 720. A doubled blank makes three words and is
        // refused.
        if (size.size() != 2 || !parseInt(size[0], 1, 8192, header.width) ||
            !parseInt(size[1], 1, 8192, header.height))
        {
            return damaged("the window is not two sides from 1 to 8192");
        }
        if (!headerLine("step", value))
        {
            return false;
        }
        // Kept as the number of steps per second: "1/30" gives 30.
        if (value.rfind("1/", 0) != 0 || !parseInt(value.substr(2), 1, 100000, header.stepRate))
        {
            return damaged("the step is not 1/<steps per second>");
        }
        if (!headerLine("seeds", value))
        {
            return false;
        }
        if (value != "none")
        {
            return damaged("the seeds are not \"none\" (this version draws no random numbers)");
        }
        return parseDataLines();
    }

    // "data <digest> <bytes> <path>" lines, then "looks <digest> <files>".
    bool parseDataLines()
    {
        RunHeader& header = m_run.header;
        // Takes data lines, possibly none, until the looks line closes the header.
        while (true)
        {
            std::string content;
            if (!nextLine(content))
            {
                return m_atEnd ? truncated("it ends in its header") : false;
            }
            const std::vector<std::string> words = splitWords(content);
            if (!words.empty() && words[0] == "looks")
            {
                std::uint64_t digest = 0;
                if (words.size() != 3 || !parseHex(words[1], digest) ||
                    !parseInt(words[2], 0, 1000000, header.looksFiles))
                {
                    return damaged("the looks line is not \"looks <digest> <files>\"");
                }
                header.looksDigest = digest;
                return true;
            }
            RunDataFile file;
            long long bytes = 0;
            // The path is taken from the whole line and not from words[3], since a path with
            // blanks is spread over several words. The size limit is widened to long long before
            // multiplying, so that the product is not formed in a narrower type.
            if (words.size() < 4 || words[0] != "data" || !parseHex(words[1], file.digest) ||
                !parseInteger(words[2], 0, static_cast<long long>(MaxRunFileBytes) * 1024, bytes) ||
                !restAfterWords(content, 3, file.path))
            {
                return damaged("a \"data <digest> <bytes> <path>\" or the \"looks\" line was expected");
            }
            file.bytes = static_cast<std::uint64_t>(bytes);
            header.data.push_back(file);
        }
    }

    // Reads step and log lines until the final line, which the end line must follow directly. Step
    // numbers may stay the same or grow, and gaps are normal, because steps without input are not
    // written.
    bool parseBody()
    {
        // From here on messages tell the last good step instead of naming the header.
        m_inBody = true;
        long long lastInput = 0;
        while (true)
        {
            std::string content;
            if (!nextLine(content))
            {
                return m_atEnd ? truncated("its end line is missing") : false;
            }
            if (content.rfind("final ", 0) == 0)
            {
                m_run.finalState = content.substr(6);
                if (!nextLine(content))
                {
                    return m_atEnd ? truncated("its end line is missing") : false;
                }
                if (content.rfind("end ", 0) != 0)
                {
                    return damaged("the end line was expected after the final line");
                }
                return parseEnd(content.substr(4));
            }
            const std::size_t blank = content.find(' ');
            long long step = 0;
            if (blank == std::string::npos || !parseInteger(content.substr(0, blank), 0, MaxRunSteps, step))
            {
                return damaged("a step line (\"<step> ...\") or the final line was expected");
            }
            // An equal step passes, as a step's input and its log lines share one number.
            if (step < m_step)
            {
                return damaged("its step " + std::to_string(step) + " comes after step " +
                               std::to_string(m_step));
            }
            const std::string rest = content.substr(blank + 1);
            if (rest.rfind("log ", 0) == 0)
            {
                RunLogLine line;
                line.step = step;
                // In "log engine hot key" the search from index 4 finds the blank at 10: the
                // source is "engine", the text "hot key". A blank at index 4 would mean an empty
                // source. The text may hold blanks, the source may not.
                const std::size_t sourceEnd = rest.find(' ', 4);
                if (sourceEnd == std::string::npos || sourceEnd == 4 || sourceEnd + 1 >= rest.size())
                {
                    return damaged("the log line is not \"<step> log <source> <text>\"");
                }
                line.source = rest.substr(4, sourceEnd - 4);
                line.text = rest.substr(sourceEnd + 1);
                m_run.logLines.push_back(line);
                m_step = step;
                m_lastLogStep = step;
                continue;
            }
            // Input is consumed before its step runs, so it comes before the step's log lines.
            if (step == 0 || step <= lastInput || step <= m_lastLogStep)
            {
                return damaged("the input of step " + std::to_string(step) + " is out of order");
            }
            RunStep parsed;
            parsed.index = step;
            for (const std::string& token : splitWords(rest))
            {
                if (!parseEventToken(token, parsed))
                {
                    return damaged("\"" + token + "\" is no input event");
                }
            }
            // Added once all its tokens are read, so the run never holds half a step.
            m_run.steps.push_back(std::move(parsed));
            lastInput = step;
            m_step = step;
        }
    }

    // The count may exceed the last step seen, as a run can go on without input or log lines. If
    // the last line was step 40, "end 50" is accepted and "end 39" refused.
    bool parseEnd(const std::string& value)
    {
        long long count = 0;
        if (!parseInteger(value, 0, MaxRunSteps, count) || count < m_step)
        {
            return damaged("the end line does not give the run's steps (at least " + std::to_string(m_step) +
                           ")");
        }
        m_run.stepCount = count;
        if (m_at != m_text.size())
        {
            // Moves the count on to the line after the end line, the one the message is about.
            ++m_line;
            return damaged("text follows the end line");
        }
        return true;
    }

    // The place for a message: the line number, and in the body the last step accepted, which is
    // the one before the damage.
    std::string where() const
    {
        if (!m_inBody)
        {
            return "line " + std::to_string(m_line) + ", in its header";
        }
        return "line " + std::to_string(m_line) + ", after step " + std::to_string(m_step);
    }

    bool damaged(const std::string& reason) { return fail("is damaged at " + where() + ": " + reason); }

    // For text that stops too early, as after an interrupted recording; damaged() is for a line
    // that is there but wrong.
    bool truncated(const std::string& reason)
    {
        const std::string at = m_inBody ? "after step " + std::to_string(m_step) : "in its header";
        return fail("is truncated " + at + " (line " + std::to_string(m_line) + "): " + reason);
    }

    // Returns false so that a caller can report and leave in one statement. Reasons start with a
    // verb because loadRunFile puts the path in front of them.
    bool fail(const std::string& reason)
    {
        m_error = reason;
        return false;
    }

    const std::string& m_text;
    RunFile& m_run;
    std::string& m_error;
    std::size_t m_at = 0;
    int m_line = 0;
    bool m_atEnd = false;
    // Carried from line to line and not reset; a fresh start per line would let a lost line go
    // unnoticed.
    std::uint32_t m_check = FnvOffset32;
    // The step of the last line read whole.
    long long m_step = 0;
    // Below any valid step, so that no log line read yet blocks no input.
    long long m_lastLogStep = -1;
    bool m_inBody = false;
};
} // namespace

const char* runEngineVersion()
{
    return VersionString;
}

// The same hash as hashLine in 64 bits, but over the bytes alone with no newline added. Empty
// content gives FnvOffset64.
std::uint64_t dataDigest(const std::string& bytes)
{
    std::uint64_t state = FnvOffset64;
    for (const char c : bytes)
    {
        state = (state ^ static_cast<unsigned char>(c)) * FnvPrime64;
    }
    return state;
}

// The reverse of hotKeyNameOf. A name outside the table gives 0, which parseEventToken treats as
// an error.
int hotKeyCodeOf(const std::string& name)
{
    for (const HotKeyName& entry : HotKeyNames)
    {
        if (name == entry.name)
        {
            return entry.key;
        }
    }
    return 0;
}

// Gives an empty string for a key outside the table, so a recorder can use it to tell which hot
// keys belong in a run.
std::string hotKeyNameOf(int key)
{
    for (const HotKeyName& entry : HotKeyNames)
    {
        if (key == entry.key)
        {
            return entry.name;
        }
    }
    return std::string();
}

// Must be called first and once, since the parser wants these lines at the top. The path ends its
// data line because it may hold blanks; no value may hold a newline.
void CRunFileWriter::writeHeader(const RunHeader& header)
{
    line(std::string(RunFileMagic) + " " + std::to_string(RunFileFormat));
    line("engine " + header.engineVersion);
    line("mode " + header.mode);
    line("world " + header.world);
    line("renderer " + header.renderer);
    line("window " + std::to_string(header.width) + " " + std::to_string(header.height));
    line("step 1/" + std::to_string(header.stepRate));
    line("seeds none");
    for (const RunDataFile& file : header.data)
    {
        line("data " + hex(file.digest, 16) + " " + std::to_string(file.bytes) + " " + file.path);
    }
    line("looks " + hex(header.looksDigest, 16) + " " + std::to_string(header.looksFiles));
}

void CRunFileWriter::writeStep(const RunStep& step)
{
    // Idle steps take no line. The reader sees a gap in the numbers, and the end line gives the
    // full length.
    if (step.events.empty() && step.hotKeys.empty())
    {
        return;
    }
    std::string content = std::to_string(step.index);
    // Keys must be in HotKeyNames: any other has no name, and the bare "h:" would be refused on
    // reading.
    for (const int key : step.hotKeys)
    {
        content += " h:" + hotKeyNameOf(key);
    }
    for (const RunEvent& event : step.events)
    {
        content += " " + eventToken(event);
    }
    line(content);
}

// The source must be one word and the text must not be empty, or parseBody refuses the line. It
// follows the input line of the same step.
void CRunFileWriter::writeLogLine(const RunLogLine& logLine)
{
    line(std::to_string(logLine.step) + " log " + logLine.source + " " + logLine.text);
}

// Closes the run; nothing may be written after it, as parseEnd refuses further text. stepCount
// must be no lower than the last step written.
void CRunFileWriter::writeEnd(const std::string& finalState, long long stepCount)
{
    line("final " + finalState);
    line("end " + std::to_string(stepCount));
}

// Hands over the lines gathered since the last call and leaves the buffer empty. The check state
// stays, so the pieces make one valid file when joined in order.
std::string CRunFileWriter::take()
{
    std::string lines;
    lines.swap(m_pending);
    return lines;
}

// Appends one line with its check value, laid out as nextLine takes it apart. The state is updated
// before it is written, so the value includes this line. A newline inside `content` would split it
// into two lines that fail the check.
void CRunFileWriter::line(const std::string& content)
{
    m_check = hashLine(m_check, content);
    m_pending += content;
    m_pending += " #";
    m_pending += hex(m_check, 8);
    m_pending += '\n';
}

bool parseRunFile(const std::string& text, RunFile& run, std::string& error)
{
    return CRunParser(text, run, error).parse();
}

bool loadRunFile(const std::string& path, RunFile& run, std::string& error)
{
    constexpr FileKind RunFileKind{"recorded run", MaxRunFileBytes};
    std::string text;
    std::string reason;
    if (!readWholeFile(path, RunFileKind, text, reason))
    {
        error = path + " " + reason;
        return false;
    }
    if (!parseRunFile(text, run, reason))
    {
        error = path + " " + reason;
        return false;
    }
    return true;
}

} // namespace halvorn
