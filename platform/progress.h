#pragma once
// The progress step of a long operation. The caller's function is called once
// per item and may answer whether the operation goes on: a function that
// returns nothing always lets it go on, so a caller that only shows progress
// need not answer.

#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace lm {

class ProgressStep {
public:
    ProgressStep() = default;
    ProgressStep(std::nullptr_t) {}
    template <class F>
        requires(std::invocable<F&> && !std::same_as<std::remove_cvref_t<F>, ProgressStep>)
    ProgressStep(F f) {
        if constexpr (std::is_constructible_v<bool, const F&>) {
            if (!f) return;  // an empty std::function shows no progress
        }
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            m_step = [f = std::move(f)]() mutable {
                f();
                return true;
            };
        } else {
            m_step = std::move(f);
        }
    }

    // Reports one item done; false when the caller asks the operation to stop.
    bool operator()() const { return !m_step || m_step(); }

private:
    std::function<bool()> m_step;
};

}  // namespace lm
