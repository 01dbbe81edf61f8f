#include "velmora/editing/GuardedTimer.h"

namespace velmora {

GuardedTimer::GuardedTimer(TimerCallback callback, void* context)
    : callback_(callback), context_(context) {}

GuardedTimer::~GuardedTimer() {
  if (host_timer_) host_timer_->Stop();
}

void GuardedTimer::SetHostTimer(const std::shared_ptr<ITimer>& host_timer) {
  if (!cancelled_) host_timer_ = host_timer;
}

void GuardedTimer::Start() {
  if (host_timer_) host_timer_->Start();
}

void GuardedTimer::Stop() {
  if (host_timer_) host_timer_->Stop();
}

void GuardedTimer::Restart() {
  if (host_timer_) host_timer_->Restart();
}

void GuardedTimer::Cancel() {
  cancelled_ = true;
  if (!host_timer_) return;
  host_timer_->Stop();
  host_timer_.reset();
}

void GuardedTimer::Tick(void* guarded_timer) {
  auto* timer = static_cast<GuardedTimer*>(guarded_timer);
  if (timer == nullptr || timer->cancelled_ || timer->callback_ == nullptr) return;
  timer->callback_(timer->context_);
}

}  // namespace velmora
