/*
 * Tests StarScanner, a pull scanner over STAR text such as NMR-STAR, NEF and mmCIF. Each Next()
 * returns one event: block, frame start or end, item, loop start, row, loop end, problem, or End.
 * Value(), Row(), Tags() and FrameName() describe the event just returned. Most tests compare
 * against ScanAll, which writes one tab-separated line per event: a letter for the kind (B, F, f,
 * I, L, R, E, P), the line number, then the names or values, with a quoted value shown after '='.
 * Other tests cover column lookup by tag name, reading a whole stream, and scanning a stream piece
 * by piece.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "star/star_scanner.h"
#include "support/star_events.h"

using namespace quillon;
using quillon_test::ScanAll;

namespace {

using Events = std::vector<std::string>;

// The one value of "_t.v VALUE" as text and quoted flag.
std::pair<std::string, bool> OnlyValue(const std::string& text) {
    // Scans to the end and keeps the last Item seen. If there is no Item the result stays empty
    // and unquoted, which is what the "_x;y" case expects.
    StarScanner scan(text);
    std::pair<std::string, bool> value;
    for (StarEvent e; (e = scan.Next()) != StarEvent::End;)
        if (e == StarEvent::Item) value = {std::string(scan.Value().text), scan.Value().quoted};
    return value;
}

// Only the first event is looked at; it must be the item itself.
bool IsNullValue(const std::string& text) {
    StarScanner scan(text);
    return scan.Next() == StarEvent::Item && scan.Value().IsNull();
}

}  // namespace

TEST(StarScannerTest, BlocksFramesItemsAndLoopsInOrderWithTheirLines) {
    const std::string text = "data_project\n"
                             "save_nef_molecular_system\n"
                             "   _nef_molecular_system.sf_category   nef_molecular_system\n"
                             "   loop_\n"
                             "      _nef_sequence.index\n"
                             "      _nef_sequence.chain_code\n"
                             "      _nef_sequence.residue_name\n"
                             "      1 A ALA\n"
                             "      2 A\n"
                             "        GLY\n"
                             "   stop_\n"
                             "save_\n";
    EXPECT_EQ(ScanAll(text), (Events{
                                 "B\t1\tproject",
                                 "F\t2\tnef_molecular_system",
                                 "I\t3\t_nef_molecular_system.sf_category\tnef_molecular_system",
                                 "L\t4\t_nef_sequence.index\t_nef_sequence.chain_code\t_nef_sequence.residue_name",
                                 "R\t8\t1\tA\tALA",
                                 "R\t9\t2\tA\tGLY",  // a row spans lines: values are counted
                                 "E\t11",
                                 "f\t12\tnef_molecular_system",
                             }));
}

// The loop-end event takes the line of the token that ends the loop.
TEST(StarScannerTest, LoopsEndAtStopOrAtTheNextTagLoopFrameOrBlock) {
    // mmCIF loops have no stop_; NMR-STAR loops do, and may hold no row.
    EXPECT_EQ(ScanAll("loop_ _a.x _a.y 1 2 3 4 _b.z 5\n"),
              (Events{"L\t1\t_a.x\t_a.y", "R\t1\t1\t2", "R\t1\t3\t4", "E\t1", "I\t1\t_b.z\t5"}));
    EXPECT_EQ(ScanAll("loop_ _a.x 1 loop_ _b.y 2\n"),
              (Events{"L\t1\t_a.x", "R\t1\t1", "E\t1", "L\t1\t_b.y", "R\t1\t2", "E\t1"}));
    EXPECT_EQ(ScanAll("save_f\nloop_\n_a.x\nstop_\nsave_\ndata_b\n"),
              (Events{"F\t1\tf", "L\t2\t_a.x", "E\t4", "f\t5\tf", "B\t6\tb"}));
    EXPECT_EQ(ScanAll("save_f loop_ _a.x 1 save_\n"), (Events{"F\t1\tf", "L\t1\t_a.x", "R\t1\t1", "E\t1", "f\t1\tf"}));
}

// A quote ends a value only when a blank follows it, so 'O5'' gives O5'. A text field drops the
// line end before its closing ';'. When text follows the opening ';', the field starts there; when
// the opening line is empty, the field keeps a leading line end.
TEST(StarScannerTest, ValueForms) {
    struct Case {
        const char* value;
        const char* text;
        bool quoted;
    } cases[] = {
        {"plain", "plain", false},
        {"'two words'", "two words", true},
        {"\"it's\"", "it's", true},
        {"'O5''", "O5'", true},  // a quote closes only before a blank
        {"'a'b' ", "a'b", true},
        {"\"a \"b\"", "a \"b", true},
        {"a'b", "a'b", false},  // a quote inside a bare value is text
        {"''", "", true},
        {"$entity_1", "$entity_1", false},  // NMR-STAR frame reference
        {"1.5e-3", "1.5e-3", false},
        {"val#1", "val#1", false},  // '#' only starts a comment at a token start
        {"'#1'", "#1", true},
        {"_x;y", "", false},  // a tag is never a value
        {"x;y", "x;y", false},
        {"\n;line 1\nline 2\n;\n", "line 1\nline 2", true},
        {"\n;\n  indented\n;", "\n  indented", true},
        {"\r\n;a\r\nb\r\n;\r\n", "a\r\nb", true},  // CRLF: interior lines as they are
        {"\n;\n;", "", true},
        {"\n;'quoted' text\n;", "'quoted' text", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OnlyValue(std::string("_t.v ") + c.value), std::make_pair(std::string(c.text), c.quoted)) << c.value;
    }
}

// Only a bare '.' or '?' is null; quoted, or doubled as "..", it is text.
TEST(StarScannerTest, NullMarkersOnlyWhenBare) {
    EXPECT_TRUE(IsNullValue("_t.v ."));
    EXPECT_TRUE(IsNullValue("_t.v ?"));
    EXPECT_FALSE(IsNullValue("_t.v '.'"));
    EXPECT_FALSE(IsNullValue("_t.v \"?\""));
    EXPECT_FALSE(IsNullValue("_t.v .."));
}

TEST(StarScannerTest, CommentsAndLineEnds) {
    const std::string lf = "# heading\n"
                           "loop_ # the loop\n"
                           "  _a.x   # a tag\n"
                           "  _a.y\n"
                           "  1 'one # two' # a comment between rows\n"
                           "  #2 x\n"
                           "  3 ' #'\n";
    const Events expected{"L\t2\t_a.x\t_a.y", "R\t5\t1\t=one # two", "R\t7\t3\t= #", "E\t7"};
    EXPECT_EQ(ScanAll(lf), expected);
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Replacing every LF with CR LF must give the same events on the same lines, so CR LF counts
    // as one line end.
    EXPECT_EQ(ScanAll(crlf), expected);
    // A text field begins only at the start of a line.
    EXPECT_EQ(ScanAll("loop_ _a.x _a.y _a.z\n 1 ;\n;x\n;\n"),
              (Events{"L\t1\t_a.x\t_a.y\t_a.z", "R\t2\t1\t;\t=x", "E\t4"}));
}

// Loop values are read eight bytes at a time where they can be: a value
// ends at the first blank of any kind wherever it falls in those eight, and
// the line ends among the blanks are counted.
TEST(StarScannerTest, LoopValuesEndAtEveryBlankWithTheirLines) {
    // NUL and the control bytes 0x01 and 0x1f must end a value like a space does.
    const std::string blanks[] = {" ", "\t", "\n", "\r\n", "\r", std::string(1, '\0'), "\x01", "\x1f", "  \t \n  "};
    for (const std::string& blank : blanks) {
        std::string text = "loop_ _a.x\n";
        Events expected{"L\t1\t_a.x"};
        int line = 2;
        // Lengths 1 to 20 put the value's end at every place within an eight-byte read. Each value
        // ends in two bytes with the high bit set, and those bytes must stay part of the value.
        for (size_t length = 1; length <= 20; ++length) {
            const std::string value = std::string(length, 'a').replace(0, 1, 1, static_cast<char>('z' - length % 8)) +
                                      "\xC3\xA9";
            text += value + blank;
            expected.push_back("R\t" + std::to_string(line) + "\t" + value);
            // LF counts as a line end, and CR only when no LF follows it, so CR LF adds one line.
            for (size_t i = 0; i < blank.size(); ++i)
                if (blank[i] == '\n' || (blank[i] == '\r' && (i + 1 == blank.size() || blank[i + 1] != '\n'))) ++line;
        }
        // A last value with no line end after it still gives its row, and the loop ends on the
        // same line.
        text += "last";  // no line end after the last value
        expected.push_back("R\t" + std::to_string(line) + "\tlast");
        expected.push_back("E\t" + std::to_string(line));
        EXPECT_EQ(ScanAll(text), expected) << static_cast<int>(blank[0]);
    }
    // In a row: words that only begin like reserved words, quotes inside
    // words, a ';' inside a line, a comment and a quoted value mid-row.
    EXPECT_EQ(ScanAll("loop_ _a.x _a.y _a.z\n"
                      "dna stops loops\n"
                      "globals O5' a;b # note\n"
                      "'q r' s g\n"
                      "stop_\n"),
              (Events{"L\t1\t_a.x\t_a.y\t_a.z", "R\t2\tdna\tstops\tloops", "R\t3\tglobals\tO5'\ta;b",
                      "R\t4\t=q r\ts\tg", "E\t5"}));
}

// Reserved words match in any case.
TEST(StarScannerTest, ReservedWordsIgnoreCase) {
    EXPECT_EQ(ScanAll("DATA_b SAVE_f LOOP_ _a.x 1 STOP_ Save_\n"),
              (Events{"B\t1\tb", "F\t1\tf", "L\t1\t_a.x", "R\t1\t1", "E\t1", "f\t1\tf"}));
    // Words that only begin like reserved words are values.
    EXPECT_EQ(ScanAll("_a.x loops _a.y stop_x _a.z datum\n"),
              (Events{"I\t1\t_a.x\tloops", "I\t1\t_a.y\tstop_x", "I\t1\t_a.z\tdatum"}));
}

// Empty text, and text that is only blanks and a comment, give no event at all.
TEST(StarScannerTest, TextWithoutDataBlockScans) {
    // Deposited shift lists often begin with their loop.
    EXPECT_EQ(ScanAll("loop_\n_Atom_chem_shift.ID\n1\nstop_\n"),
              (Events{"L\t1\t_Atom_chem_shift.ID", "R\t3\t1", "E\t4"}));
    EXPECT_TRUE(ScanAll("").empty());
    EXPECT_TRUE(ScanAll("  \n# only a comment").empty());
}

// A problem comes out as its own P event with its line, and the events around it still come out.
// Text left open at the end keeps its line end. A save frame left open gets its closing event just
// before the next frame, the next block or the end of the text.
TEST(StarScannerTest, FaultsAreReportedWithTheirLineAndScanningGoesOn) {
    struct Case {
        const char* text;
        Events events;
    } cases[] = {
        {"_a.x 'open\n_a.y 2\n", {"I\t1\t_a.x\t=open", "P\t1\tquote ' is not closed on its line", "I\t2\t_a.y\t2"}},
        {"loop_ _a.x _a.y\n1 \"b c\n2 3\n",
         {"L\t1\t_a.x\t_a.y", "P\t2\tquote \" is not closed on its line", "R\t2\t1\t=b c", "R\t3\t2\t3", "E\t3"}},
        // A text cut inside a value in quotes.
        {"loop_ _a.x _a.y\n1 2\n3 \"b c",
         {"L\t1\t_a.x\t_a.y", "R\t2\t1\t2", "P\t3\tquote \" is not closed before the end of the text", "R\t3\t3\t=b c",
          "E\t3"}},
        {"_a.x\n;never closed\n",
         {"I\t1\t_a.x\t=never closed\\n",
          "P\t2\ttext field (a line beginning with ';') is not closed before the end of the text"}},
        {"_a.x\n_a.y 1\n", {"P\t1\ttag _a.x has no value", "I\t2\t_a.y\t1"}},
        {"_a.x loop_ _b.y 1\n", {"P\t1\ttag _a.x has no value", "L\t1\t_b.y", "R\t1\t1", "E\t1"}},
        {"stray _a.x 1\n", {"P\t1\tvalue 'stray' has no tag", "I\t1\t_a.x\t1"}},
        {"loop_ _a.x _a.y\n1 2\n3\nstop_\n",
         {"L\t1\t_a.x\t_a.y", "R\t2\t1\t2", "P\t3\tloop row has 1 of its 2 values when the loop ends", "E\t3"}},
        {"loop_ 1 2 _a.x 3\n", {"P\t1\tloop_ has no tags", "I\t1\t_a.x\t3"}},
        {"save_\n", {"P\t1\tsave_ closes no save frame"}},
        {"stop_\n", {"P\t1\tstop_ outside a loop"}},
        {"save_a\n_a.x 1\nsave_b\nsave_\n",
         {"F\t1\ta", "I\t2\t_a.x\t1", "P\t3\tsave frame 'a' is not closed by save_", "f\t3\ta", "F\t3\tb", "f\t4\tb"}},
        {"save_a loop_ _a.x 1\ndata_c\n",
         {"F\t1\ta", "L\t1\t_a.x", "R\t1\t1", "E\t2", "P\t2\tsave frame 'a' is not closed by save_", "f\t2\ta",
          "B\t2\tc"}},
        {"save_a\n_a.x 1\n", {"F\t1\ta", "I\t2\t_a.x\t1", "P\t2\tsave frame 'a' is not closed by save_", "f\t2\ta"}},
        {"global_ _a.x 1\n",
         {"P\t1\tglobal_ blocks are not read; their items count as items of the block", "I\t1\t_a.x\t1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ScanAll(c.text), c.events) << c.text;
}

// A 100000-byte stray word must give one event, whose text is cut to under 100 characters.
TEST(StarScannerTest, LongWordsAreCutInMessages) {
    const std::string word(100000, 'x');
    const Events events = ScanAll(word + "\n");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_LT(events[0].size(), 100u);
}

// A UTF-8 byte-order mark is skipped before data_x.
TEST(StarScannerTest, ByteOrderMarks) {
    EXPECT_EQ(ScanAll("\xEF\xBB\xBF"
                      "data_x\n"),
              (Events{"B\t1\tx"}));
    // UTF-16 text gives one problem, not a stream of noise.
    const char raw[] = "\xFF\xFE#\0 \0d\0a\0t\0a\0_\0x\0\n\0";
    const std::string utf16(raw, sizeof raw - 1);
    EXPECT_EQ(ScanAll(utf16),
              (Events{"P\t1\tthe text is UTF-16 (it begins with a byte-order mark): convert it to plain text first"}));
}

// Once End has been returned, later calls keep returning End.
TEST(StarScannerTest, EndStaysEnd) {
    StarScanner scan("_a.x 1");
    EXPECT_EQ(scan.Next(), StarEvent::Item);
    EXPECT_EQ(scan.Next(), StarEvent::End);
    EXPECT_EQ(scan.Next(), StarEvent::End);
}

// The events are frame start, loop start, row, loop end, frame end and item. The name is already
// empty at the frame-end event.
TEST(StarScannerTest, FrameNameKnownInsideTheFrame) {
    StarScanner scan("save_shifts loop_ _a.x 1 stop_ save_ _b.y 2");
    std::vector<std::string> frames;
    for (StarEvent e; (e = scan.Next()) != StarEvent::End;) frames.emplace_back(scan.FrameName());
    EXPECT_EQ(frames, (std::vector<std::string>{"shifts", "shifts", "shifts", "shifts", "", ""}));
}

// Bytes of any kind, also cut anywhere in a real construct, end in End and
// every token lies inside the text (the sanitizer build checks the reads).
TEST(StarScannerTest, ArbitraryBytesScanToTheEnd) {
    // The pieces mix reserved words, quotes, text-field starts, NUL and 0xFF, and a quarter of the
    // steps add a random byte instead. The fixed seed makes each run repeat the same texts.
    const std::string pieces[] = {"data_", "save_", "save_x", "loop_", "stop_", "_a.b", "'", "\"", "\n;",
                                  ";",     "#",     "\n",     "\r",    " ",     "x",    ".", "?",  std::string(1, '\0'),
                                  "\xFF",  "'q'"};
    std::mt19937 random(20240601);
    for (int run = 0; run < 3000; ++run) {
        std::string text;
        const int n = static_cast<int>(random() % 40);
        for (int i = 0; i < n; ++i) {
            if (random() % 4 == 0) text += static_cast<char>(random() % 256);
            else
                text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        }
        StarScanner scan(text);
        int events = 0;
        for (StarEvent e; (e = scan.Next()) != StarEvent::End; ++events) {
            // More than ten events per byte, plus ten, is taken as a scanner that no longer moves
            // forward.
            ASSERT_LT(events, 10 * static_cast<int>(text.size()) + 10) << "no progress";
            // Every token of the current row must point into the scanned text.
            for (const StarToken& v : scan.Row()) {
                ASSERT_GE(v.text.data(), text.data());
                ASSERT_LE(v.text.data() + v.text.size(), text.data() + text.size());
            }
        }
    }
}

// A name matches the whole tag, the tag without its leading '_', or the part after the first '.',
// in any case; otherwise the result is -1. So "b.c" finds "_a.b.c", while "Cartn" and
// "Atom_site.Model_ID" find nothing.
TEST(StarScannerTest, ColumnsByTagName) {
    StarScanner scan("loop_ _Atom_site.Model_ID _atom_site.Cartn_x _Residue_label _a.b.c 1 2 3 4");
    ASSERT_EQ(scan.Next(), StarEvent::LoopBegin);
    const std::vector<StarToken>& tags = scan.Tags();
    struct Case {
        const char* name;
        int column;
    } cases[] = {
        {"Model_ID", 0},
        {"model_id", 0},
        {"CARTN_X", 1},
        {"_atom_site.cartn_x", 1},
        {"Residue_label", 2},
        {"_Residue_label", 2},
        {"b.c", 3},
        {"_a.b.c", 3},
        {"Cartn", -1},
        {"_Atom_site.Cartn", -1},
        {"", -1},
        {"Cartn_y", -1},
        {"Atom_site.Model_ID", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(StarColumn(tags, c.name), c.column) << c.name;
    // The category is the tag up to its first '.', or the whole tag when there is no dot.
    EXPECT_EQ(StarCategory("_nef_sequence.chain_code"), "_nef_sequence");
    EXPECT_EQ(StarCategory("_Residue_label"), "_Residue_label");
}

TEST(StarScannerTest, ReadsAWholeStream) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::string content = "data_x\n";
    content += std::string(200000, 'y');  // longer than one read
    // A NUL followed by one more byte must come through, since the stream is read by length.
    content += std::string("\0z", 2);
    std::fwrite(content.data(), 1, content.size(), f);
    std::rewind(f);
    // Starts non-empty to show the text is replaced, not added to.
    std::string text = "old";
    EXPECT_TRUE(ReadStarText(f, text));
    EXPECT_EQ(text, content);
    std::fclose(f);
}

// A stream scanned a piece at a time gives the events of its text held
// whole: tokens, rows and text fields across pieces, CR LF line ends, the
// frame's name and the loop's tags while later pieces are read, a text
// that ends with a line end or without, and a head read from the stream
// before.
TEST(StarScannerTest, AStreamGivesTheEventsOfItsText) {
    // The 150000-byte text field crosses piece boundaries. Every 97th row carries a text field,
    // and odd rows end in CR LF.
    std::string text = "data_big\r\nsave_frame_one\r\n   _f.sf_category  'one two'\r\n   _f.long\r\n;";
    text += std::string(150000, 'x') + "\n more\n;\n   loop_\n      _f.a\n      _f.b\n      _f.c\n";
    std::mt19937 random(7);
    for (int row = 0; row < 20000; ++row) {
        text += "      " + std::to_string(row) + " \"q " + std::to_string(random() % 1000) + "\" ";
        text += row % 97 == 0 ? "\n;text\nfield\n;\n" : (row % 2 ? "v\r\n" : "w\n");
    }
    text += "   stop_\n   _f.after  # a comment\n   .\nsave_\nloop_ _g.x _g.y 1 2 3 4";
    // Reads headLength bytes before the scanner is built and passes them in as the head. Row and
    // loop-end events also record the frame name and first tag, to show these stay right after
    // later pieces are read.
    auto streamed = [&](size_t headLength) {
        std::FILE* f = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), f);
        std::rewind(f);
        std::string head;
        head.resize(headLength);
        head.resize(std::fread(&head[0], 1, headLength, f));
        StarScanner scan(f, head);
        Events events;
        for (StarEvent e; (e = scan.Next()) != StarEvent::End;) {
            events.push_back(quillon_test::DescribeEvent(scan, e));
            if (e == StarEvent::LoopRow || e == StarEvent::LoopEnd)
                events.back() += "\t" + std::string(scan.FrameName()) + "\t" + std::string(scan.Tags()[0].text);
        }
        EXPECT_TRUE(scan.ReadWhole());
        std::fclose(f);
        return events;
    };
    // The ending is added to text, so the second pass scans the same text with one line end more.
    for (const char* ending : {"", "\n"}) {
        text += ending;
        StarScanner whole(text);
        Events expected;
        for (StarEvent e; (e = whole.Next()) != StarEvent::End;) {
            expected.push_back(quillon_test::DescribeEvent(whole, e));
            if (e == StarEvent::LoopRow || e == StarEvent::LoopEnd)
                expected.back() += "\t" + std::string(whole.FrameName()) + "\t" + std::string(whole.Tags()[0].text);
        }
        // Makes sure the whole text produced all 20000 rows before the streamed results are
        // compared with it.
        ASSERT_GT(expected.size(), 20000u);
        EXPECT_EQ(streamed(0), expected);
        EXPECT_EQ(streamed(70), expected);
    }
}
