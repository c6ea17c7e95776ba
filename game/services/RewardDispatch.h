#pragma once
// Where the reward of a rewarded video goes. The host reports a code (8001: the coin shop's
// video offer, 8002: continuing after running out of moves) on a thread of its own;
// reportFromHost hands it to the game thread through the scheduler's function queue, and at the
// start of the next frame dispatch gives it to the handler registered for that code. The coin
// shop registers 8001 while it is open and the out-of-moves dialog 8002; a reward with no
// handler (its dialog has closed) or with another code is dropped.
//
//   class CoinShopDialog ... {
//       RewardDispatch::Registration reward_ =
//           RewardDispatch::registerHandler(kRewardCoinShopVideo, [this] { rewardedVideoFinish(); });
//   };
#include <cstdint>
#include <functional>

class RewardDispatch {
public:
    using Handler = std::function<void()>;

    /// Keeps a handler registered while it lives: a member of the dialog, so the handler goes
    /// when the dialog is destroyed. Movable; an empty one registers nothing.
    class Registration {
    public:
        Registration() = default;
        ~Registration() { reset(); }
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

        /// Unregisters now; later rewards for the code go to an older live registration, if any.
        void reset();
        explicit operator bool() const { return id_ != 0; }

    private:
        friend class RewardDispatch;
        Registration(int code, std::uint64_t id) : code_(code), id_(id) {}
        int code_ = 0;
        std::uint64_t id_ = 0;
    };

    /// Game thread. Registers `handler` for `code`; the newest live registration of a code gets
    /// its rewards. A code other than 8001 and 8002, or an empty handler, is refused with a log
    /// line and the registration returned is empty.
    [[nodiscard]] static Registration registerHandler(int code, Handler handler);
    /// Game thread: whether a reward for `code` would reach a handler now.
    static bool hasHandler(int code);

    /// Any thread (the host's): queues dispatch(code) to run on the game thread at the start
    /// of the next frame. Touches nothing else.
    static void reportFromHost(int code);
    /// Game thread: a coin-shop reward (8001) goes to its handler, else a continue reward (8002)
    /// to its; anything else is dropped. True when a handler ran.
    static bool dispatch(int code);
};
