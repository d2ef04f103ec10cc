#pragma once
// Little-endian BIFF record assembly. Records are built in a byte buffer; the length of a record
// is filled in when it ends. position() is the offset in the whole stream, also after bytes
// were handed on with flush(), so that offsets recorded in one record can point at others.

#include <cstdint>
#include <functional>
#include <vector>

// Most data bytes a BIFF8 record holds; longer data goes on in CONTINUE records.
inline constexpr std::size_t BiffMaxRecordData = 8224;

namespace BiffId {
inline constexpr std::uint16_t BOF = 0x0809;
inline constexpr std::uint16_t EOF_ = 0x000A;
inline constexpr std::uint16_t CODEPAGE = 0x0042;
inline constexpr std::uint16_t WINDOW1 = 0x003D;
inline constexpr std::uint16_t DATEMODE = 0x0022;
inline constexpr std::uint16_t FONT = 0x0031;
inline constexpr std::uint16_t FORMAT = 0x041E;
inline constexpr std::uint16_t XF = 0x00E0;
inline constexpr std::uint16_t STYLE = 0x0293;
inline constexpr std::uint16_t PALETTE = 0x0092;
inline constexpr std::uint16_t BOUNDSHEET = 0x0085;
inline constexpr std::uint16_t SST = 0x00FC;
inline constexpr std::uint16_t CONTINUE = 0x003C;
inline constexpr std::uint16_t EXTSST = 0x00FF;
inline constexpr std::uint16_t DIMENSIONS = 0x0200;
inline constexpr std::uint16_t WINDOW2 = 0x023E;
inline constexpr std::uint16_t LABELSST = 0x00FD;
inline constexpr std::uint16_t NUMBER = 0x0203;
inline constexpr std::uint16_t RK = 0x027E;
} // namespace BiffId

class BiffBuffer {
public:
    using Sink = std::function<void(const std::uint8_t* data, std::size_t size)>;

    void begin(std::uint16_t id);
    void end();
    // Bytes written in the current record so far.
    std::size_t recordSize() const;

    void u8(std::uint8_t v) { m_bytes.push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void f64(double v);
    void zeros(std::size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }
    void patchU32(std::uint64_t streamPos, std::uint32_t v);

    std::uint64_t position() const { return m_flushed + m_bytes.size(); }
    std::size_t buffered() const { return m_bytes.size(); }
    // Hands the buffered bytes to sink; no record may be open.
    void flush(const Sink& sink);

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_flushed = 0;
    std::size_t m_recordStart = 0;
    bool m_open = false;
};
