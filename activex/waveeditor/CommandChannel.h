#pragma once
// The wave editor's string commands: seven tables, one per argument shape,
// each mapping a command name (bytes, letter case significant, the whole
// string) to what it does to the view. A name a table does not hold answers
// 0 and changes nothing.

#include <cstdint>
#include <string_view>
#include <vector>

namespace kv::waveview {
class CWaveEditView;
}

namespace kv::waveeditor {

class StreamBuffers;

// The argument shapes, one table each.
enum class CommandShape { None, Long, LongLong, LongLongLong, Float, String, StringStringString };

struct CommandTarget {
    waveview::CWaveEditView& view;
    StreamBuffers& buffers;
};

int32_t RunCommand(CommandTarget& t, std::string_view name);
int32_t RunCommand(CommandTarget& t, std::string_view name, int32_t n);
int32_t RunCommand(CommandTarget& t, std::string_view name, int32_t a, int32_t b);
int32_t RunCommand(CommandTarget& t, std::string_view name, int32_t a, int32_t b, int32_t c);
int32_t RunCommand(CommandTarget& t, std::string_view name, float f);
int32_t RunCommand(CommandTarget& t, std::string_view name, std::string_view s);
int32_t RunCommand(CommandTarget& t, std::string_view name, std::string_view a, std::string_view b, std::string_view c);

// The names of one table, in look-up order.
std::vector<std::string_view> CommandNames(CommandShape shape);

}  // namespace kv::waveeditor
