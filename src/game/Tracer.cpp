#include "Tracer.h"

#include "platform/util/Log.h"
#include "qx/debug/Error.h"

Tracer::Tracer() { throw qx::Error("USAGE: Tracer.setstage()"); }

void Tracer::emit(const std::string& line) {
    buffer_ += line + "\n";
    if (traceOutput) platform::Log::write(line);
    ++counter_;
}

// A cap inside another leaves the outer one in charge.
Tracer::Cap::Cap(std::uint32_t lines) : owner_(!capped_) {
    if (!owner_) return;
    capped_ = true;
    capLeft_ = lines;
    dropped_ = 0;
}

Tracer::Cap::~Cap() {
    if (!owner_) return;
    capped_ = false;
    if (dropped_ > 0) show(dropped_, "more lines of the same work not shown");
}

void Tracer::resetForTests() {
    counter_ = 0;
    buffer_.clear();
}
