// A text that its copies share, for the text fields of records that most
// records leave empty (a row's duplicate key and remark, a restraint's
// annotation) or that every record of a list repeats (its name, frame
// category, origin and potential type): 8 bytes in the record, and the
// characters held once for every record that copied them. A list of tens of
// thousands of restraints held each of these as a string of its own, 32
// bytes and the characters again in each record.
//
// The text is never changed in place: setting or appending makes a text of
// its own, so a copy keeps the value it was given. The program runs on one
// thread: the count of the copies is not atomic.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace quillon {

class SharedText {
public:
    SharedText() noexcept = default;
    SharedText(const std::string& text) : SharedText(std::string(text)) {}
    SharedText(std::string&& text);
    SharedText(const char* text) : SharedText(std::string(text ? text : "")) {}
    SharedText(const SharedText& other) noexcept : held_(other.held_) {
        if (held_) ++held_->copies;
    }
    SharedText(SharedText&& other) noexcept : held_(other.held_) { other.held_ = nullptr; }
    SharedText& operator=(SharedText other) noexcept {
        std::swap(held_, other.held_);
        return *this;
    }
    ~SharedText() { release(); }

    const std::string& str() const { return held_ ? held_->text : Empty(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    size_t size() const { return str().size(); }
    size_t length() const { return str().size(); }
    bool empty() const { return !held_; }
    void clear() { SharedText().swap(*this); }
    void swap(SharedText& other) noexcept { std::swap(held_, other.held_); }
    char operator[](size_t i) const { return str()[i]; }
    size_t find(const std::string& what, size_t from = 0) const { return str().find(what, from); }
    size_t find(const char* what, size_t from = 0) const { return str().find(what, from); }
    size_t find(char what, size_t from = 0) const { return str().find(what, from); }
    std::string substr(size_t from, size_t count = std::string::npos) const { return str().substr(from, count); }
    SharedText& operator+=(const std::string& more) { return *this = str() + more; }
    SharedText& operator+=(const char* more) { return *this = str() + more; }

    friend bool operator==(const SharedText& a, const SharedText& b) {
        return a.held_ == b.held_ || a.str() == b.str();
    }
    friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const std::string& a, const SharedText& b) { return a == b.str(); }
    friend bool operator==(const SharedText& a, const char* b) { return a.str() == b; }
    friend bool operator==(const char* a, const SharedText& b) { return a == b.str(); }
    friend bool operator!=(const SharedText& a, const SharedText& b) { return !(a == b); }
    friend bool operator!=(const SharedText& a, const std::string& b) { return !(a == b); }
    friend bool operator!=(const std::string& a, const SharedText& b) { return !(a == b); }
    friend bool operator!=(const SharedText& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const SharedText& b) { return !(a == b); }
    friend bool operator<(const SharedText& a, const SharedText& b) { return a.str() < b.str(); }
    friend std::string operator+(const SharedText& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const SharedText& b) { return a + b.str(); }
    friend std::string operator+(const SharedText& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const char* a, const SharedText& b) { return a + b.str(); }
    friend std::string operator+(char a, const SharedText& b) { return a + b.str(); }

private:
    struct Held {
        std::string text;
        size_t copies;
    };
    static const std::string& Empty();
    void release() noexcept;

    Held* held_ = nullptr;  // none for the empty text
};

}  // namespace quillon
