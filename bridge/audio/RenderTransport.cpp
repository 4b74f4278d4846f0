/*
 * Turns a stored song position into rendered blocks. TransportNode::Process takes a pending
 * restart, publishes the block's start position to the observers and hands the block to the loop
 * node. LoopNode::Process cuts the block where the loop end falls, runs the input on each piece
 * and writes the position reached back into the shared TransportState, where the next block
 * starts.
 */
#include "bridge/audio/RenderTransport.h"

void TransportNode::Process(RenderContext& c) {
    // The acquiring exchange pairs with the release store in Restart, so the start position read
    // below is the one stored with this request.
    if (state_.restart.exchange(false, std::memory_order_acq_rel)) {
        c.reset = true;
        state_.position.store(state_.startPosition.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    const double position = state_.position.load(std::memory_order_relaxed);
    state_.reportedPosition.store(position, std::memory_order_relaxed);
    if (PositionObserver* o = state_.observer1.load(std::memory_order_acquire)) o->PositionIs(position);
    if (PositionObserver* o = state_.observer2.load(std::memory_order_acquire)) o->PositionIs(position);
    c.SetBeats(position);
    try {
        loop_.Process(c);
    } catch (...) {
        // A failing node below costs this block, not the player.
        c.reset = false;
    }
    c.reset = false;
}

void LoopNode::Process(RenderContext& c) {
    RenderContext part = c;
    for (;;) {
        const std::int64_t n = part.Frames();
        // With reset on, a pending recheck is not consumed; a later pass takes it and repeats the
        // test.
        if (part.reset || recheck_.exchange(false, std::memory_order_acq_rel))
            beforeEnd_ = part.beats < loopEnd_.load(std::memory_order_relaxed);
        if (beforeEnd_) {
            const double loopEnd = loopEnd_.load(std::memory_order_relaxed);
            const std::int64_t k = FramesUntil(loopEnd - part.beats, part);
            // At 2 beats per second and 44100 Hz, a loop end 0.02 beats ahead gives k of about
            // 441: a 2048-frame block splits into 441 and 1607.
            if (k < n) {
                RenderContext head = part;
                head.end = head.begin + k;
                ProcessInput(input_, head, pendingReset_);
                if (head.end < part.begin + k)
                    FillRenderSilence(head.end < part.begin ? part.begin : head.end, part.begin + k);
                RenderContext advanced = part;
                advanced.Advance(k);
                state_.position.store(advanced.beats, std::memory_order_relaxed);

                // The rest of the block: from the loop start with everything
                // cut, or on past the loop end. A loop shorter than one frame
                // cannot be played and time runs on instead.
                beforeEnd_ = false;
                const double loopStart = loopStart_.load(std::memory_order_relaxed);
                const bool wrap =
                    loopEnabled_.load(std::memory_order_relaxed) && FramesUntil(loopEnd - loopStart, part) >= 1;
                RenderContext rest = part;
                rest.begin = part.begin + k;
                rest.end = part.end;
                rest.SetBeats(wrap ? loopStart : loopEnd);
                // On a wrap the reset also makes the next pass set beforeEnd_ again, so a loop
                // shorter than the block can wrap several times in it.
                rest.reset = wrap;
                part = rest;
                continue;
            }
        }
        ProcessInput(input_, part, pendingReset_);
        c.end = part.end;
        // Uses the n taken before the input ran: time moves on by the whole piece even if the
        // input ended early.
        part.Advance(n);
        state_.position.store(part.beats, std::memory_order_relaxed);
        return;
    }
}
