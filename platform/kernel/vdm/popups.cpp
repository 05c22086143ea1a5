// Pop-up messages: a session shows one and waits for the user's answer, which the host gives
// before or after it appears.
#include "vdm_internal.h"

namespace vdmcore {

namespace {

struct Answer {
    // Value is a single answer bit once accepted. Tag plays no part in the choice and goes through
    // to the observer.
    uint32_t Value = 0;
    uint32_t Tag = 0;
};

std::deque<Answer> Answers;   // given before any pop-up asked
// The waiters live on the stacks of the threads blocked in VdhPopup, so a pointer must leave this
// queue before Lock is given up after its wait ends.
std::deque<Waiter*> Showing;  // pop-ups waiting for an answer, oldest first

struct AnswerName {
    uint32_t Bit;
    const char* Name;
};
// The table decides both which single bits count as an answer and the order of the names in
// VdmMessageText.
constexpr AnswerName AnswerNames[] = {
    {VdhPopupTerminate, "Terminate"},
    {VdhPopupRetry, "Retry"},
    {VdhPopupIgnore, "Ignore"},
};

// One answer bit among the allowed ones.
bool Allowed(uint32_t answer, uint32_t allowed)
{
    for (const AnswerName& name : AnswerNames) {
        // Comparing whole values refuses 0 and combinations: Retry and Ignore together match no
        // entry, even when both are allowed.
        if (answer == name.Bit) return (allowed & answer) != 0;
    }
    return false;
}

}  // namespace

// Call with Lock held. A slot without a pop-up is left alone.
void AbandonPopup(int slot)
{
    for (Waiter* waiter : Showing) {
        if (waiter->Slot == slot) {
            // Erasing invalidates the loop's iterators, so the function must return here. One
            // match is enough, since a session's thread blocks in one pop-up at a time.
            std::erase(Showing, waiter);
            EndWait(*waiter, false);
            return;
        }
    }
}

void ResetPopups()
{
    std::lock_guard<std::mutex> hold(Lock);
    for (Waiter* waiter : Showing) EndWait(*waiter, false);
    Showing.clear();
    // Answers given early and never used must not reach a pop-up after the next boot.
    Answers.clear();
}

}  // namespace vdmcore

using namespace vdmcore;

bool VdhPopup(const char* const* strings, uint32_t count, uint32_t message, uint32_t& answer, uint32_t allowed,
              uint32_t)
{
    answer = 0;
    if (count > VdhPopupStringsMax || (count > 0 && strings == nullptr)) return false;
    if (allowed == 0 || (allowed & ~VdhPopupAnswers) != 0) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (strings[i] == nullptr) return false;
    }
    const int slot = CurrentSlot();
    std::unique_lock<std::mutex> hold(Lock);
    // Only a live session's own thread can show a pop-up; host threads are refused.
    if (slot == NoSlot || Sessions[slot].Killed) return false;
    Waiter waiter;
    waiter.Slot = slot;
    if (Answers.empty()) {
        Showing.push_back(&waiter);
        // Block gives up the processor and Lock, and fails if the pop-up was abandoned. Otherwise
        // the answer is already in the waiter when it returns.
        if (!Block(hold, waiter)) return false;
    } else {
        waiter.Answer = Answers.front().Value;
        waiter.Tag = Answers.front().Tag;
        Answers.pop_front();
    }
    if (Observer.Popup != nullptr) {
        // The observer runs with Lock held, so it must not call anything that takes Lock. It also
        // hears of answers that are refused just below.
        Observer.Popup(Sessions[slot].Handle, message, count > 0 ? strings[0] : "", allowed, waiter.Answer, waiter.Tag);
    }
    // A refused answer is used up all the same: the caller gets false with answer 0, and the
    // pop-up isn't shown again.
    if (!Allowed(waiter.Answer, allowed)) return false;
    answer = waiter.Answer;
    return true;
}

void VdmAnswerPopup(uint32_t answer, uint32_t tag)
{
    std::lock_guard<std::mutex> hold(Lock);
    if (Showing.empty()) {
        Answers.push_back(Answer{answer, tag});
        return;
    }
    // The oldest pop-up takes the answer, so answers and pop-ups pair up in order.
    Waiter* waiter = Showing.front();
    Showing.pop_front();
    waiter->Answer = answer;
    waiter->Tag = tag;
    EndWait(*waiter, true);
}

std::string VdmMessageText(uint32_t message, const char* const* strings, uint32_t count, uint32_t allowed)
{
    std::string text;
    switch (message) {
    case VdhMessageDeviceInUse: text = "The device %1 is in use by another program or DOS session."; break;
    default: text = "Message " + std::to_string(message) + " (%1)."; break;
    }
    // %1 to %9 take the substitution strings; one not given stays as it is.
    std::string filled;
    for (size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // With a count of 1, %1 is replaced, while %2 fails the count test and is copied
        // unchanged.
        if (text[i] == '%' && next >= '1' && next <= '9' && static_cast<uint32_t>(next - '1') < count &&
            strings != nullptr && strings[next - '1'] != nullptr) {
            // Device names come padded with blanks, which would leave gaps in the sentence.
            std::string value = strings[next - '1'];
            while (!value.empty() && value.back() == ' ') value.pop_back();
            filled += value;
            ++i;
        } else {
            filled += text[i];
        }
    }
    std::string answers;
    for (const AnswerName& name : AnswerNames) {
        if ((allowed & name.Bit) == 0) continue;
        // The first name brings its own blank, giving for example " Choose: Retry, Ignore."
        answers += answers.empty() ? " " : ", ";
        answers += name.Name;
    }
    if (!answers.empty()) filled += " Choose:" + answers + ".";
    return filled;
}
