// A per-model value table that grows on first write: the records carry one
// slot per model, but most lists never see more than a few dozen models.
#pragma once
#include <vector>

namespace quillon {

template <typename T>
class PerModel {
public:
    explicit PerModel(T unset = T()) : unset_(unset) {}
    T operator[](int i) const { return (i >= 0 && static_cast<size_t>(i) < v_.size()) ? v_[i] : unset_; }
    T& at(int i) {
        if (static_cast<size_t>(i) >= v_.size()) v_.resize(i + 1, unset_);
        return v_[i];
    }
    void set(int i, T value) { at(i) = value; }
    // Room for the slots up to `last` at once, before they are set one by
    // one: a list of thousands of records would otherwise grow each slot
    // table several times.
    void makeRoom(int last) {
        if (last >= 0 && static_cast<size_t>(last) >= v_.size()) v_.resize(static_cast<size_t>(last) + 1, unset_);
    }
    void reset() { v_.clear(); }
    void reset(T unset) {
        v_.clear();
        unset_ = unset;
    }
    T unset() const { return unset_; }
    // The slots set so far, as held.
    const std::vector<T>& slots() const { return v_; }

private:
    T unset_;
    std::vector<T> v_;
};

}  // namespace quillon
