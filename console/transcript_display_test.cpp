/*
 * Tests TranscriptDisplay against a POSIX memory stream: each Note appears as one UTF-8 line
 * without the caller flushing, bytes become their glyphs, and screen updates write nothing.
 */
#include "console/transcript_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace vesperton {
namespace {

// The notes land in a memory stream, which shows its buffer only when flushed.
class TranscriptDisplayTest : public testing::Test {
 protected:
  // open_memstream updates buffer_ and size_ only on a flush or close, so Flushed() shows just
  // what has been flushed.
  void SetUp() override { stream_ = open_memstream(&buffer_, &size_); }
  void TearDown() override {
    std::fclose(stream_);
    std::free(buffer_);
  }
  std::string Flushed() const { return std::string(buffer_, size_); }

  char* buffer_ = nullptr;
  size_t size_ = 0;
  std::FILE* stream_ = nullptr;
};

TEST_F(TranscriptDisplayTest, EachNoteIsALineAtOnce) {
  TranscriptDisplay display(stream_);
  display.Note(NoteKind::Status, "Parsing LOG for 12-31-91");
  // No fflush here: the text is visible only because Note flushed it itself.
  EXPECT_EQ(Flushed(), "Parsing LOG for 12-31-91\n");
  display.Note(NoteKind::SummaryLine, "Calls: 12");
  EXPECT_EQ(Flushed(), "Parsing LOG for 12-31-91\nCalls: 12\n");
}

TEST_F(TranscriptDisplayTest, ControlBytesAndBoxCharactersBecomeGlyphs) {
  TranscriptDisplay display(stream_);
  display.Note(NoteKind::Row, "\xBA JOE\x1b[2J\r\xBA");
  // ESC and carriage return reach the stream as their glyphs, so no escape sequence can act on a
  // terminal reading the transcript.
  EXPECT_EQ(Flushed(), "║ JOE←[2J♪║\n");
}

TEST_F(TranscriptDisplayTest, ScreenDrawingWritesNothing) {
  TranscriptDisplay display(stream_);
  Screen screen;
  screen.At(1, 1) = Cell{'A', 0x1F};
  screen.MarkChanged();
  display.Changed(screen);
  display.Present(screen);
  // The explicit flush ensures that an empty result means nothing was written, not merely that
  // nothing was flushed yet.
  std::fflush(stream_);
  EXPECT_EQ(Flushed(), "");
}

}  // namespace
}  // namespace vesperton
