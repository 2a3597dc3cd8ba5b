/*
 * Turns a ReplayRecord into compact bytes and back, and saves or loads those bytes as a file.
 * encode() and decode() walk the same fields in the same order, so a change of layout has to be
 * made in both, with the version telling old files apart. Reader keeps its first fault; later
 * reads then take nothing and give fallback values, so decode() can read several fields before it
 * checks. Counts and run lengths are held to limits before the lists grow. write() goes through a
 * temporary file, and read() limits the size before it decodes.
 */
#include "replay/ReplayFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "state/SceneNumbers.h"

namespace blinker {

namespace {

// In bytes, not characters: the longest source, key, name or outcome that Reader::text() accepts.
constexpr std::size_t LongestText = 200;
constexpr std::uint64_t MostFrames = ReplayFile::MostFrames;

class Writer {
public:
    void byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02. Values under 128 take a single byte.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. A plain cast would make -1 a ten-byte varint.
    void signedVarint(std::int64_t v) {
        varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    // Lowest byte first, by shifts, so the file is the same whatever the machine's own byte order:
    // 0x01020304 is written 04 03 02 01.
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // The bits are stored as they are, so a number comes back exactly, down to the sign of a zero.
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    void text(std::string_view s) {
        varint(s.size());
        out_.append(s);
    }
    // Moves the bytes out, so it is the last call on a Writer.
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

/// Reads fields in order; the first fault stops it and is kept.
class Reader {
public:
    // Keeps a view, not a copy: the bytes must outlive the Reader.
    explicit Reader(std::string_view bytes) : in_(bytes) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    std::size_t left() const { return in_.size() - at_; }
    // Faults after the first are mostly its consequences, so the first reason is the one kept. The
    // reason must not be empty, as failed() goes by the text.
    void fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
    }

    // The field's name serves only the error message. After a fault the position stays where it is
    // and the answer is 0.
    std::uint8_t byte(std::string_view field) {
        if (failed()) return 0;
        if (at_ >= in_.size()) {
            fail("the file is cut short in " + std::string(field));
            return 0;
        }
        return static_cast<std::uint8_t>(in_[at_++]);
    }
    std::uint64_t varint(std::string_view field) {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte(field);
            if (failed()) return 0;
            // Nine bytes carry 63 bits, so the tenth has room for one more. A tenth byte above 1
            // would overflow or carry on, and ends in the fault below.
            if (shift == 63 && b > 1) break;
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        fail(std::string(field) + " is not a number (a varint longer than 64 bits)");
        return 0;
    }
    std::int64_t signedVarint(std::string_view field) {
        const std::uint64_t z = varint(field);
        // Undoes the folding of Writer::signedVarint(): 3 halves to 1, its low bit makes a mask of
        // all ones, and 1 xor that mask is -2.
        return static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
    }
    /// A whole number within [low, high].
    std::int64_t ranged(std::string_view field, std::int64_t low, std::int64_t high) {
        // The bytes hold an unsigned number, so low must be 0 or more. Comparing unsigned also
        // catches values past the signed range, which a cast would turn negative.
        const std::uint64_t v = varint(field);
        if (failed()) return low;
        if (v < static_cast<std::uint64_t>(low) || v > static_cast<std::uint64_t>(high)) {
            fail(std::string(field) + " is " + std::to_string(v) + ", wanted " + std::to_string(low) + " to " +
                 std::to_string(high));
            return low;
        }
        return static_cast<std::int64_t>(v);
    }
    /// A count of items each at least `smallest` bytes long: no more than the file can hold.
    std::size_t count(std::string_view field, std::size_t smallest, std::size_t most = SIZE_MAX) {
        // With 20 bytes left and items of at least 5, a count above 4 is turned down before its
        // loop starts. left() is taken before the count itself is read, so the bound is a little
        // loose, not too tight. Keep `smallest` above 0 and no larger than the shortest real item,
        // or good files would be turned down.
        return static_cast<std::size_t>(ranged(field, 0, static_cast<std::int64_t>(std::min(most, left() / smallest))));
    }
    // If the bytes run out midway the fault is set and the rest count as 0, so the result means
    // something only while failed() is false.
    std::uint32_t u32(std::string_view field) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte(field)) << (8 * i);
        return v;
    }
    std::uint64_t u64(std::string_view field) {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(byte(field)) << (8 * i);
        return v;
    }
    /// A finite number within [low, high].
    float f32(std::string_view field, float low, float high) {
        const float v = std::bit_cast<float>(u32(field));
        // NaN compares false with everything, so the test asks for a good number and negates that.
        // The fallback is low, which keeps later arithmetic within range.
        if (!failed() && !(std::isfinite(v) && v >= low && v <= high))
            fail(std::string(field) + " is " + std::to_string(v) + ", wanted a number from " + std::to_string(low) +
                 " to " + std::to_string(high));
        return failed() ? low : v;
    }
    double f64(std::string_view field, double low, double high) {
        const double v = std::bit_cast<double>(u64(field));
        if (!failed() && !(std::isfinite(v) && v >= low && v <= high))
            fail(std::string(field) + " is " + std::to_string(v) + ", wanted a number from " + std::to_string(low) +
                 " to " + std::to_string(high));
        return failed() ? low : v;
    }
    std::string text(std::string_view field, bool mayBeEmpty = true) {
        const std::size_t size = static_cast<std::size_t>(ranged(field, 0, LongestText));
        if (failed()) return {};
        // Checked first because substr() would quietly give a shorter text when the bytes run out.
        if (size > left()) {
            fail("the file is cut short in " + std::string(field));
            return {};
        }
        std::string s(in_.substr(at_, size));
        at_ += size;
        if (!mayBeEmpty && s.empty()) fail(std::string(field) + " is empty, wanted a name");
        return s;
    }
    // Bytes left over mean that the fields were not laid out as read, even if each one passed its
    // own check.
    void expectEnd() {
        if (!failed() && left() > 0) fail(std::to_string(left()) + " stray bytes after the end of the replay");
    }

private:
    std::string_view in_;
    std::size_t at_ = 0;
    std::string error_;
};

// Frame times: runs of one time, (count << 1 | 1) then an f32 when the time is
// exactly a float (the window's loop gives floats), else (count << 1) and an f64.
void writeFrames(Writer& w, const std::vector<double>& frames) {
    // Three frames of 0.25 s make one run: the head 3 << 1 | 1 = 7 and four bytes of float, five
    // bytes in all.
    std::vector<std::pair<std::uint64_t, double>> runs;
    for (double f : frames) {
        // Compared by bits, since 0.0 == -0.0 would merge two times that differ in the file.
        if (!runs.empty() && std::bit_cast<std::uint64_t>(runs.back().second) == std::bit_cast<std::uint64_t>(f))
            ++runs.back().first;
        else
            runs.emplace_back(1, f);
    }
    w.varint(runs.size());
    for (const auto& [n, f] : runs) {
        // 0.25 survives the trip through float and takes four bytes; the double 0.1 does not, and
        // takes eight to come back exactly.
        const bool single = static_cast<double>(static_cast<float>(f)) == f;
        w.varint(n << 1 | (single ? 1 : 0));
        if (single)
            w.f32(static_cast<float>(f));
        else
            w.f64(f);
    }
}

// For messages: %g drops the trailing zeros, so 0.02 reads "0.02" where std::to_string would give
// "0.020000".
std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

/// Reads the frame times of a run with physics steps of `step` seconds; what they
/// add up to is checked against the game's limits before each run is laid out.
/// Returns how many physics steps the frames can take at most.
std::uint64_t readFrames(Reader& r, std::vector<double>& frames, double step) {
    // The shortest run is one head byte and a four-byte float, hence 5.
    const std::size_t runs = r.count("the frame time runs", 5);
    double time = 0;  // the frames' seconds so far
    for (std::size_t i = 0; i < runs && !r.failed(); ++i) {
        const std::uint64_t head = r.varint("a frame time run");
        const std::uint64_t n = head >> 1;
        // Compares n with the room left instead of adding it to the size, which could overflow for
        // a huge n. The size stays within MostFrames, so the subtraction cannot wrap; once the
        // list is full, no further run passes.
        if (!r.failed() && (n == 0 || n > MostFrames - frames.size())) {
            r.fail("a frame time run of " + std::to_string(n) + " frames, wanted 1 to " +
                   std::to_string(MostFrames - frames.size()) + " (at most " + std::to_string(MostFrames) + " in all)");
            return 0;
        }
        const double most = ReplayFile::MostFrameTime;
        const double f = (head & 1) ? r.f32("a frame time (s)", 0.0f, static_cast<float>(most))
                                    : r.f64("a frame time (s)", 0.0, most);
        if (r.failed()) return 0;
        // A limit on the single frame as well as on the sum below: a frame of 0.1 s with steps of
        // 0.02 s asks for about 5 steps.
        if (f / step > ReplayFile::MostStepsPerFrame) {
            r.fail("a frame of " + seconds(f) + " s takes " + std::to_string(static_cast<int>(std::ceil(f / step))) +
                   " physics steps of " + seconds(step) + " s, wanted at most " +
                   std::to_string(ReplayFile::MostStepsPerFrame));
            return 0;
        }
        time += static_cast<double>(n) * f;
        if (time > ReplayFile::MostGameTime) {
            r.fail("the frames take more than " + seconds(ReplayFile::MostGameTime) + " s of game time");
            return 0;
        }
        if (time / step > static_cast<double>(ReplayFile::MostSteps)) {
            r.fail("the frames take more than " + std::to_string(ReplayFile::MostSteps) + " physics steps of " +
                   seconds(step) + " s");
            return 0;
        }
        frames.insert(frames.end(), n, f);
    }
    // A step is taken once the frames' time has reached it (less a micro-second), none beyond.
    return static_cast<std::uint64_t>((time + 1e-3) / step) + 1;
}

// Car inputs: each entry is (count << 4 | changed channels) and the changed
// channels' f32s (steer, throttle, brake, handbrake), against the entry before
// it (all zero at first); the input then holds for `count` steps. A steering
// hand costs five bytes a step, a held pedal next to nothing.
constexpr int Channels = 4;

// A channel's index here is also its bit in an entry's mask and its place when readInputs()
// rebuilds the input, so changing the order changes what saved files mean.
std::array<float, Channels> channelsOf(const DriverInput& in) {
    return {in.steer, in.throttle, in.brake, in.handbrake};
}

void writeInputs(Writer& w, const std::vector<DriverInput>& inputs) {
    struct Entry {
        std::uint64_t count;
        unsigned mask;
        std::array<float, Channels> value;
    };
    // Full throttle from the start, held for 100 steps, is one entry: mask 2, head 100 << 4 | 2 =
    // 1602 in two bytes, then one float, six bytes in all.
    std::vector<Entry> entries;
    std::array<float, Channels> last{};
    for (const DriverInput& in : inputs) {
        const std::array<float, Channels> now = channelsOf(in);
        unsigned mask = 0;
        for (int c = 0; c < Channels; ++c)
            if (std::bit_cast<std::uint32_t>(now[c]) != std::bit_cast<std::uint32_t>(last[c])) mask |= 1u << c;
        // The very first input gets an entry even when all its channels are zero, as there is none
        // before it to lengthen; its mask is then 0 and no floats follow.
        if (mask == 0 && !entries.empty())
            ++entries.back().count;
        else
            entries.push_back({1, mask, now});
        last = now;
    }
    w.varint(entries.size());
    for (const Entry& e : entries) {
        w.varint(e.count << 4 | e.mask);
        for (int c = 0; c < Channels; ++c)
            if (e.mask & (1u << c)) w.f32(e.value[c]);
    }
}

/// Reads the car inputs: no more than the cars can ask for in `steps` physics steps.
void readInputs(Reader& r, std::vector<DriverInput>& inputs, std::uint64_t steps) {
    static const char* const names[Channels] = {"a steer input", "a throttle input", "a brake input",
                                                "a handbrake input"};
    // A few bytes can stand for a very long hold, so the total is bounded by what the frames just
    // read could have used.
    const std::uint64_t most = ReplayFile::MostCars * steps;
    // An entry with no changed channel is its head alone, which can be one byte.
    const std::size_t entries = r.count("the car input entries", 1);
    std::array<float, Channels> value{};
    for (std::size_t i = 0; i < entries && !r.failed(); ++i) {
        const std::uint64_t head = r.varint("a car input entry");
        const std::uint64_t n = head >> 4;
        // The size never passes `most`, so the room left cannot wrap below zero, and an entry of
        // no steps is a fault too.
        if (!r.failed() && (n == 0 || n > most - inputs.size())) {
            r.fail("a car input entry of " + std::to_string(n) + " steps, wanted 1 to " +
                   std::to_string(most - inputs.size()) + " (at most " + std::to_string(ReplayFile::MostCars) +
                   " cars for each of the " + std::to_string(steps) + " physics steps the frames can take)");
            return;
        }
        // A channel without its bit keeps the value of the entry before, so `value` has to live
        // across the loop. Steering runs from -1 to 1, the other three from 0 to 1.
        for (int c = 0; c < Channels; ++c)
            if (head & (1u << c)) value[c] = r.f32(names[c], c == 0 ? -1.0f : 0.0f, 1.0f);
        if (r.failed()) return;
        inputs.insert(inputs.end(), n, DriverInput{value[0], value[1], value[2], value[3]});
    }
}

// The words decode() accepts. encode() writes the outcome as it stands, so a new one has to be
// added here before its replays can be read.
const char* const Outcomes[] = {"won", "failed", "unfinished"};

}  // namespace

std::string ReplayFile::encode(const ReplayRecord& record) {
    Writer w;
    for (char c : Magic) w.byte(static_cast<std::uint8_t>(c));
    // Written with the current version whatever the record came from, so a replay read from an
    // older file is saved in the new layout.
    w.byte(Version);
    w.text(record.source);
    w.varint(static_cast<std::uint64_t>(record.firstScene));
    w.varint(record.storeInts.size());
    for (const auto& [key, value] : record.storeInts) {
        w.text(key);
        w.signedVarint(value);
    }
    w.varint(record.storeFloats.size());
    for (const auto& [key, value] : record.storeFloats) {
        w.text(key);
        w.f32(value);
    }
    // Flags and the phase are written as bytes but read back as varints; the two agree for values
    // below 128.
    w.byte(record.adsShown ? 1 : 0);
    w.varint(static_cast<std::uint64_t>(record.systemMemoryMB));
    w.varint(static_cast<std::uint64_t>(record.maxStepsPerFrame));
    // The order matters to the reader: the step's length bounds the frame times, and these bound
    // the car inputs.
    w.f32(record.fixedStep);
    writeFrames(w, record.frames);
    writeInputs(w, record.inputs);
    w.varint(record.calls.size());
    for (const ReplayCall& call : record.calls) {
        w.varint(call.frame);
        w.byte(static_cast<std::uint8_t>(call.phase));
        w.varint(call.step);
        w.text(call.className);
        w.varint(call.instance);
        w.text(call.method);
        w.signedVarint(call.intArg);
        w.f64(call.floatArg);
    }
    w.varint(record.storeWrites.size());
    for (const ReplayStoreWrite& write : record.storeWrites) {
        w.varint(write.frame);
        w.text(write.key);
        // The kind goes before the value, as the reader must know whether a float or a varint
        // follows.
        w.byte(write.isFloat ? 1 : 0);
        if (write.isFloat)
            w.f32(write.floatValue);
        else
            w.signedVarint(write.intValue);
    }
    w.varint(record.sceneLoads.size());
    for (const ReplaySceneLoad& load : record.sceneLoads) {
        w.varint(load.frame);
        w.varint(static_cast<std::uint64_t>(load.scene));
    }
    w.text(record.outcome);
    w.u64(record.poseHash);
    w.f64(record.gameTime);
    return w.take();
}

std::optional<ReplayRecord> ReplayFile::decode(std::string_view bytes, std::string& error) {
    if (bytes.size() < Magic.size() || bytes.substr(0, Magic.size()) != Magic) {
        error = "not a Blinker replay (wanted a file starting \"" + std::string(Magic) + "\")";
        return std::nullopt;
    }
    Reader r(bytes.substr(Magic.size()));
    // Judged before the other fields, because their layout depends on it. If the byte is missing,
    // the reads below do nothing and the fault comes out at the end.
    const std::uint8_t version = r.byte("the version");
    if (!r.failed() && (version < OldestVersion || version > Version)) {
        error = "replay version " + std::to_string(version) + ", wanted " + std::to_string(OldestVersion) + " to " +
                std::to_string(Version) + " (made by another build of the game)";
        return std::nullopt;
    }
    ReplayRecord record;
    record.source = r.text("the source");
    record.firstScene = static_cast<int>(r.ranged("the first scene", SplashSceneNumber, TestGroundSceneNumber));
    // An entry takes at least three bytes (a length, one letter, a value), so a smallest size of 2
    // lets each honest count through.
    const std::size_t ints = r.count("the store's integer count", 2, ReplayFile::MostStoreEntries);
    for (std::size_t i = 0; i < ints && !r.failed(); ++i) {
        // Read in a statement of its own: the order in which a call's arguments are worked out is
        // not fixed, and the key comes first in the file.
        std::string key = r.text("a store key", false);
        record.storeInts.emplace_back(std::move(key), r.signedVarint("a store integer"));
    }
    const std::size_t floats = r.count("the store's float count", 5, ReplayFile::MostStoreEntries);
    for (std::size_t i = 0; i < floats && !r.failed(); ++i) {
        std::string key = r.text("a store key", false);
        record.storeFloats.emplace_back(std::move(key), r.f32("a store float", -1e30f, 1e30f));
    }
    record.adsShown = r.ranged("the adverts flag", 0, 1) == 1;
    record.systemMemoryMB = static_cast<int>(r.ranged("the device memory (MB)", 1, 1 << 24));
    record.maxStepsPerFrame = static_cast<int>(r.ranged("the physics step cap", 0, ReplayFile::MostStepsPerFrame));
    // Read before the frames, which are divided by it. Even after a fault it is 0.001, not 0.
    record.fixedStep = r.f32("the physics step (s)", 0.001f, 0.5f);
    const std::uint64_t steps = readFrames(r, record.frames, record.fixedStep);
    readInputs(r, record.inputs, steps);
    // A call takes at least 17 bytes: one each for frame, phase, step, instance and integer, two
    // for each name, eight for the number. 14 is under that.
    const std::size_t calls = r.count("the call count", 14);
    for (std::size_t i = 0; i < calls && !r.failed(); ++i) {
        ReplayCall call;
        call.frame = static_cast<std::uint32_t>(r.ranged("a call's frame", 0, MostFrames));
        call.phase = static_cast<ReplayPhase>(r.ranged("a call's phase", 0, 2));
        call.step = static_cast<std::uint32_t>(r.ranged("a call's step", 0, ReplayFile::MostStepsPerFrame));
        call.className = r.text("a call's class", false);
        call.instance = static_cast<std::uint32_t>(r.ranged("a call's instance", 0, 1'000'000));
        call.method = r.text("a call's method", false);
        call.intArg = r.signedVarint("a call's integer");
        call.floatArg = r.f64("a call's number", -1e300, 1e300);
        // Leaves before the checks below can judge fallback values, and keeps a half-read call out
        // of the list.
        if (r.failed()) break;
        // The earlier range was only a coarse one; here the frame must be one this replay has.
        // Calls may share a frame but not go back to an earlier one. A call turned down here is
        // still added, but the loop then ends and the whole record is dropped.
        if (call.frame >= record.frames.size())
            r.fail("a call on frame " + std::to_string(call.frame) + ", wanted one of the " +
                   std::to_string(record.frames.size()) + " frames");
        else if (!record.calls.empty() && call.frame < record.calls.back().frame)
            r.fail("the calls are out of frame order at call " + std::to_string(i));
        record.calls.push_back(std::move(call));
    }
    // The shortest write is five bytes: frame, a one-letter key in two, kind and a small integer.
    const std::size_t writes = r.count("the store write count", 4);
    for (std::size_t i = 0; i < writes && !r.failed(); ++i) {
        ReplayStoreWrite write;
        write.frame = static_cast<std::uint32_t>(r.ranged("a store write's frame", 0, MostFrames));
        write.key = r.text("a store write's key", false);
        write.isFloat = r.ranged("a store write's kind", 0, 1) == 1;
        if (write.isFloat)
            write.floatValue = r.f32("a store write's float", -1e30f, 1e30f);
        else
            write.intValue = r.signedVarint("a store write's integer");
        if (r.failed()) break;
        // The same two rules as for the calls: a frame that exists, and no step back in time.
        if (write.frame >= record.frames.size())
            r.fail("a store write before frame " + std::to_string(write.frame) + ", wanted one of the " +
                   std::to_string(record.frames.size()) + " frames");
        else if (!record.storeWrites.empty() && write.frame < record.storeWrites.back().frame)
            r.fail("the store writes are out of frame order at write " + std::to_string(i));
        record.storeWrites.push_back(std::move(write));
    }
    // Files before version 2 have no such list; reading a count there would take the outcome's
    // length for it.
    const std::size_t loads = version >= 2 ? r.count("the scene load count", 2) : 0;
    for (std::size_t i = 0; i < loads && !r.failed(); ++i) {
        ReplaySceneLoad load;
        load.frame = static_cast<std::uint32_t>(r.ranged("a scene load's frame", 0, MostFrames));
        load.scene = static_cast<int>(r.ranged("a scene load's scene", SplashSceneNumber, TestGroundSceneNumber));
        if (r.failed()) break;
        if (load.frame >= record.frames.size())
            r.fail("a scene load before frame " + std::to_string(load.frame) + ", wanted one of the " +
                   std::to_string(record.frames.size()) + " frames");
        else if (!record.sceneLoads.empty() && load.frame < record.sceneLoads.back().frame)
            r.fail("the scene loads are out of frame order at load " + std::to_string(i));
        record.sceneLoads.push_back(load);
    }
    record.outcome = r.text("the outcome");
    // Skipped after a fault, when the outcome is only the empty fallback.
    if (!r.failed() && std::find(std::begin(Outcomes), std::end(Outcomes), record.outcome) == std::end(Outcomes))
        r.fail("the outcome is \"" + record.outcome + "\", wanted \"won\", \"failed\" or \"unfinished\"");
    // Any 64 bits can be a hash, so there is no range to check.
    record.poseHash = r.u64("the pose hash");
    record.gameTime = r.f64("the game time (s)", 0.0, ReplayFile::MostGameTime);
    r.expectEnd();
    // The one place where a Reader's fault leaves decode(); a record with any fault is dropped
    // whole.
    if (r.failed()) {
        error = r.error();
        return std::nullopt;
    }
    return record;
}

// The bytes go to a file beside the target, which then takes the target's name, so a write that
// fails midway leaves an earlier replay as it was.
bool ReplayFile::write(const std::filesystem::path& file, const ReplayRecord& record, std::string& error) {
    std::filesystem::path temporary = file;
    // Adds to the name, so "a.bin" gives "a.bin.part" in the same folder; a rename across file
    // systems would fail.
    temporary += ".part";
    // Only a regular file is replaced: the rename below would put the replay in place of a
    // device or a FIFO, and writing the temporary file would block on a FIFO.
    for (const std::filesystem::path& path : {file, temporary}) {
        std::error_code ec;
        const auto type = std::filesystem::status(path, ec).type();
        // A path whose status cannot be read has neither of these types, so it is turned down too.
        if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular) {
            error = path.string() + ": cannot write the replay there (wanted a regular file or a new path)";
            return false;
        }
    }
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const std::string bytes = encode(record);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test, since buffered bytes may meet a full disk only when they are
        // flushed.
        out.close();
        if (!out) {
            error = file.string() + ": cannot write the replay";
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        error = file.string() + ": cannot write the replay (" + ec.message() + ")";
        // Uses ec again, which is why the message above is built first.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

std::optional<ReplayRecord> ReplayFile::read(const std::filesystem::path& file, std::string& error) {
    // Opened without waiting (a FIFO would wait for a writer), then held to a regular file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = file.string() + ": cannot open the replay";
        return std::nullopt;
    }
    // Closes the descriptor on each way out of the function, the early returns included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks about the open descriptor, not the path, so what is checked is what gets read even if
    // the name is given to another file meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const char* what = S_ISDIR(info.st_mode)    ? "a folder"
                           : S_ISCHR(info.st_mode)  ? "a character device"
                           : S_ISBLK(info.st_mode)  ? "a block device"
                           : S_ISFIFO(info.st_mode) ? "a FIFO"
                           : S_ISSOCK(info.st_mode) ? "a socket"
                                                    : "not a regular file";
        error = file.string() + ": " + what + ", wanted a replay file";
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(info.st_size) > MostFileBytes) {
        error = file.string() + ": " + std::to_string(info.st_size) + " bytes, wanted a replay of at most " +
                std::to_string(MostFileBytes);
        return std::nullopt;
    }
    // Read to the end, though never past the limit should the file grow meanwhile.
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    for (;;) {
        // A file of 1000 bytes fills the buffer, which grows to 5096, and the next read finds the
        // end. Growth stops one byte past the limit: if that byte fills too, the file is over it,
        // while a file of exactly the limit still passes.
        if (got == bytes.size()) {
            if (bytes.size() > MostFileBytes) break;
            bytes.resize(std::min<std::size_t>(bytes.size() + 4096, MostFileBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        // A signal broke in before any byte was read, so the read is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = file.string() + ": cannot read the replay (" + std::strerror(errno) + ")";
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Cuts off the unused room, and the zero bytes left if the file shrank after its size was
    // taken.
    bytes.resize(got);
    if (bytes.size() > MostFileBytes) {
        error = file.string() + ": more than " + std::to_string(MostFileBytes) + " bytes, wanted a replay of at most " +
                std::to_string(MostFileBytes);
        return std::nullopt;
    }
    // decode() knows no file name, so its reason is caught here and the path put in front.
    std::string why;
    auto record = decode(bytes, why);
    if (!record) error = file.string() + ": " + why;
    return record;
}

}  // namespace blinker
