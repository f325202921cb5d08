#include "Tracer.h"

#include "platform/util/Log.h"
#include "qx/debug/Error.h"

Tracer::Tracer() { throw qx::Error("USAGE: Tracer.setstage()"); }

void Tracer::emit(const std::string& line) {
    buffer_ += line + "\n";
    if (traceOutput) platform::Log::write(line);
    ++counter_;
}

void Tracer::resetForTests() {
    counter_ = 0;
    buffer_.clear();
}
