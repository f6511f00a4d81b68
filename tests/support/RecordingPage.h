/*
 * PageRecord outlives the RecordingPage that fills it, because the page only holds a reference to
 * it. The page appends each clear, line and circle with the pen state taken through
 * RecordingCanvas::withPenOf. It stores each text at the position last set, and counts calls to
 * endDocument. printableFrom, printingTo and failingWith return the page itself, so a test can
 * chain them before handing the page to the code under test.
 */
#pragma once

#include <string>
#include <vector>

#include "support/RecordingCanvas.h"
#include "view/PrinterPage.h"

namespace quillrow::testkit {

// What was done to a printed page, kept after the page itself is gone.
struct PageRecord {
    struct Text {
        double x = 0;
        double y = 0;
        std::string text;
        Rgb color;
    };

    // Filters the kept operations by kind in the same way as RecordingCanvas::of.
    std::vector<RecordingCanvas::Op> of(RecordingCanvas::Kind kind) const
    {
        std::vector<RecordingCanvas::Op> found;
        for (const auto& op : ops) {
            if (op.kind == kind) {
                found.push_back(op);
            }
        }
        return found;
    }

    std::vector<RecordingCanvas::Op> ops;
    std::vector<Text> texts;
    // Incremented on every call, including calls that fail.
    int endDocuments = 0;
};

// A page that records every operation, with the pen in force, into a PageRecord. Its
// printable area, output file and the outcome of endDocument() are set by the test.
class RecordingPage : public PrinterPage {
public:
    RecordingPage(PageRecord& record, double width, double height)
        : record_(record), width_(width), height_(height)
    {}

    double width() const override { return width_; }
    double height() const override { return height_; }
    void clear() override { record_.ops.push_back(make(RecordingCanvas::Kind::Clear)); }
    void line(double x1, double y1, double x2, double y2) override
    {
        RecordingCanvas::Op op = make(RecordingCanvas::Kind::Line);
        op.x1 = x1;
        op.y1 = y1;
        op.x2 = x2;
        op.y2 = y2;
        record_.ops.push_back(op);
    }
    void circle(double cx, double cy, double radius) override
    {
        RecordingCanvas::Op op = make(RecordingCanvas::Kind::Circle);
        op.x1 = cx;
        op.y1 = cy;
        op.radius = radius;
        record_.ops.push_back(op);
    }

    // Fonts are neither kept nor checked.
    void setFont(const std::string&, double) override {}
    void setCurrentX(double displayUnits) override { x_ = displayUnits; }
    void setCurrentY(double displayUnits) override { y_ = displayUnits; }
    // The colour is the draw colour at the moment of printing. The position is whatever
    // setCurrentX and setCurrentY last set.
    void printText(const std::string& text) override { record_.texts.push_back({x_, y_, text, drawColor()}); }
    Outcome<> endDocument() override
    {
        ++record_.endDocuments;
        // Either a message or refuses makes the call fail. With refuses alone, the Failure carries
        // an empty message.
        if (!failure_.empty() || refuses) {
            return Failure{failure_};
        }
        return {};
    }
    double printableLeft() const override { return printableLeft_; }
    double printableTop() const override { return printableTop_; }
    std::string outputFile() const override { return outputFile_; }

    RecordingPage& printableFrom(double left, double top)
    {
        printableLeft_ = left;
        printableTop_ = top;
        return *this;
    }
    RecordingPage& printingTo(std::string file)
    {
        outputFile_ = std::move(file);
        return *this;
    }
    // endDocument() fails with this message.
    RecordingPage& failingWith(std::string message)
    {
        failure_ = std::move(message);
        return *this;
    }
    bool refuses = false; // endDocument() fails without a reason

private:
    RecordingCanvas::Op make(RecordingCanvas::Kind kind) const
    {
        return RecordingCanvas::withPenOf(*this, kind);
    }

    // Held by reference, so the record must outlive this page.
    PageRecord& record_;
    double width_;
    double height_;
    // -1 until setCurrentX or setCurrentY is called, so a text printed before any placement shows
    // up with that value.
    double x_ = -1;
    double y_ = -1;
    double printableLeft_ = 0;
    double printableTop_ = 0;
    std::string outputFile_;
    std::string failure_;
};

} // namespace quillrow::testkit
