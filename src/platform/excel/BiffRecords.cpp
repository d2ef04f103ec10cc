/*
 * Builds BIFF records in one byte buffer: begin() writes the id and a zero length, the writers
 * append little-endian values, and end() puts the real length into that placeholder. flush()
 * passes the bytes to a sink and adds their count to m_flushed, so position() keeps counting from
 * the stream start.
 */
#include "platform/excel/BiffRecords.h"

#include <cassert>
#include <cstring>
#include <stdexcept>

void BiffBuffer::begin(std::uint16_t id) {
    assert(!m_open);
    m_recordStart = m_bytes.size();
    m_open = true;
    u16(id);
    u16(0);
}

std::size_t BiffBuffer::recordSize() const {
    // The 4 skips the record's id and length fields.
    return m_open ? m_bytes.size() - m_recordStart - 4 : 0;
}

void BiffBuffer::end() {
    assert(m_open);
    const std::size_t size = recordSize();
    // A record beyond this size would make every reader lose its way in the stream.
    if (size > BiffMaxRecordData)
        throw std::logic_error("BIFF record too long");
    // 8224 fits 16 bits, so two bytes, low first, hold any accepted length.
    m_bytes[m_recordStart + 2] = static_cast<std::uint8_t>(size & 0xFF);
    m_bytes[m_recordStart + 3] = static_cast<std::uint8_t>(size >> 8);
    m_open = false;
}

void BiffBuffer::u16(std::uint16_t v) {
    m_bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
}

void BiffBuffer::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void BiffBuffer::f64(double v) {
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        m_bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void BiffBuffer::patchU32(std::uint64_t streamPos, std::uint32_t v) {
    // Only bytes not yet flushed can be patched, so a field must be patched before the flush that
    // passes it on.
    assert(streamPos >= m_flushed && streamPos + 4 <= position());
    // Example: 1000 bytes flushed, streamPos 1010 gives buffer index 10.
    const std::size_t at = static_cast<std::size_t>(streamPos - m_flushed);
    for (int i = 0; i < 4; ++i)
        m_bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

void BiffBuffer::flush(const Sink& sink) {
    assert(!m_open);
    if (m_bytes.empty())
        return;
    sink(m_bytes.data(), m_bytes.size());
    m_flushed += m_bytes.size();
    m_bytes.clear();
}
