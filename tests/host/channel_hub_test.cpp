// The engine's channels: copied, delivered later, always answered.
#include "channel_hub.h"
#include "method_channel.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace {

using qvhost::ChannelHub;

// Runs posted tasks when the test says so, as the event loop would.
struct Loop {
    // Tasks queued through post run only when run() is called. run() keeps going until the queue
    // is empty, including tasks posted while it runs.
    std::deque<std::function<void()>> tasks;
    ChannelHub::Post post() {
        return [this](std::function<void()> t) { tasks.push_back(std::move(t)); };
    }
    void run() {
        while (!tasks.empty()) {
            auto t = std::move(tasks.front());
            tasks.pop_front();
            t();
        }
    }
};

// What one side's handler or reply callback received. replyCalls counts callback calls on their
// own, so a missing or repeated answer shows even when the replies match.
struct Received {
    std::vector<std::string> messages;
    std::vector<std::string> replies;
    int replyCalls = 0;
};

// Reply callback: user is the Received passed along with the send.
void recordReply(const uint8_t* data, size_t size, void* user) {
    auto* r = static_cast<Received*>(user);
    ++r->replyCalls;
    r->replies.emplace_back(reinterpret_cast<const char*>(data), size);
}

// Handler that records each message and answers with "echo:" before it, so "hello" is answered
// "echo:hello".
void echo(QvMessengerRef m, const QvChannelMessage* msg, void* user) {
    auto* r = static_cast<Received*>(user);
    r->messages.emplace_back(reinterpret_cast<const char*>(msg->data), msg->size);
    const std::string answer = "echo:" + r->messages.back();
    QvMessengerRespond(m, msg->response_handle, reinterpret_cast<const uint8_t*>(answer.data()), answer.size());
}

// Without a Received, no reply callback is passed. The text lives only until this returns, so
// delivery depends on the hub copying it, as the first test checks.
bool send(QvMessengerRef from, const char* channel, std::string text, Received* replyTo) {
    return QvMessengerSend(from, channel, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                           replyTo ? recordReply : nullptr, replyTo);
}

}  // namespace

// A send from the application end reaches only the plugin side's handler, and only when the loop
// runs. A send from the plugin end reaches only the application side.
TEST(ChannelHub, MessagesAreCopiedAndDeliveredOnALaterTurnToTheOtherSide) {
    Loop loop;
    ChannelHub hub(loop.post());
    QvMessengerRef plugins = hub.end(ChannelHub::Side::plugins);
    QvMessengerRef app = hub.end(ChannelHub::Side::application);
    Received pluginSide, appSide, replies;
    QvMessengerSetHandler(plugins, "c", echo, &pluginSide);
    QvMessengerSetHandler(app, "c", echo, &appSide);

    std::string buffer = "hello";
    ASSERT_TRUE(QvMessengerSend(app, "c", reinterpret_cast<const uint8_t*>(buffer.data()), buffer.size(), recordReply,
                                &replies));
    // Changing the buffer right after the send must not alter what is delivered.
    buffer = "XXXXX";  // the sender's memory may change at once
    EXPECT_TRUE(pluginSide.messages.empty());
    loop.run();
    EXPECT_EQ(pluginSide.messages, std::vector<std::string>{"hello"});
    EXPECT_TRUE(appSide.messages.empty());
    EXPECT_EQ(replies.replies, std::vector<std::string>{"echo:hello"});

    send(plugins, "c", "back", nullptr);
    loop.run();
    EXPECT_EQ(appSide.messages, std::vector<std::string>{"back"});
}

// Whatever the handler does, the sender's callback runs exactly once. With no handler or no answer
// the reply is empty; with two answers only the first arrives.
TEST(ChannelHub, EveryMessageIsAnsweredExactlyOnce) {
    struct Case {
        const char* name;
        QvMessageHandler handler;
        std::string expected;
    };
    const Case cases[] = {
        {"no handler", nullptr, ""},
        {"handler that does not answer", [](QvMessengerRef, const QvChannelMessage*, void*) {}, ""},
        {"handler that answers twice",
         [](QvMessengerRef m, const QvChannelMessage* msg, void*) {
             QvMessengerRespond(m, msg->response_handle, reinterpret_cast<const uint8_t*>("1"), 1);
             QvMessengerRespond(m, msg->response_handle, reinterpret_cast<const uint8_t*>("2"), 1);
         },
         "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loop loop;
        ChannelHub hub(loop.post());
        QvMessengerSetHandler(hub.end(ChannelHub::Side::plugins), "c", c.handler, nullptr);
        Received r;
        send(hub.end(ChannelHub::Side::application), "c", "x", &r);
        loop.run();
        EXPECT_EQ(r.replyCalls, 1);
        // An empty expected string means one reply of zero bytes, not a missing reply.
        EXPECT_EQ(r.replies, std::vector<std::string>{c.expected});
    }
}

TEST(ChannelHub, AKeptResponseIsAnsweredLaterAndAStoppedHubAnswersWhatIsLeft) {
    Loop loop;
    auto hub = std::make_unique<ChannelHub>(loop.post());
    // Static because the handler is a captureless lambda. It runs for "a" and then "b", so it ends
    // up holding b's handle.
    static const QvResponseHandle* kept = nullptr;
    QvMessengerSetHandler(hub->end(ChannelHub::Side::plugins), "later",
                          [](QvMessengerRef m, const QvChannelMessage* msg, void*) {
                              QvMessengerKeepResponse(m, msg->response_handle);
                              kept = msg->response_handle;
                          },
                          nullptr);
    Received first, second;
    send(hub->end(ChannelHub::Side::application), "later", "a", &first);
    send(hub->end(ChannelHub::Side::application), "later", "b", &second);
    loop.run();
    EXPECT_EQ(first.replyCalls, 0);
    // Answers "b" through the kept handle; "a" stays unanswered.
    QvMessengerRespond(hub->end(ChannelHub::Side::plugins), kept, reinterpret_cast<const uint8_t*>("done"), 4);
    loop.run();
    EXPECT_EQ(second.replies, std::vector<std::string>{"done"});
    EXPECT_EQ(first.replyCalls, 0);

    hub.reset();  // "a" was never answered: the engine stopping answers it empty
    // The loop runs before the check, so an answer delivered as a posted task would be counted.
    loop.run();
    EXPECT_EQ(first.replies, std::vector<std::string>{""});
}

// The handler destroys the hub in the middle of a call and then responds. The pending reply must
// still come, empty, and "late" must not be delivered. The hub is static so that the captureless
// lambda can reach it.
TEST(ChannelHub, AHandlerMayStopTheEngine) {
    Loop loop;
    static std::unique_ptr<ChannelHub> hub;
    hub = std::make_unique<ChannelHub>(loop.post());
    QvMessengerSetHandler(hub->end(ChannelHub::Side::plugins), "stop",
                          [](QvMessengerRef m, const QvChannelMessage* msg, void*) {
                              hub.reset();
                              QvMessengerRespond(m, msg->response_handle, reinterpret_cast<const uint8_t*>("late"), 4);
                          },
                          nullptr);
    Received r;
    send(hub->end(ChannelHub::Side::application), "stop", "x", &r);
    loop.run();
    EXPECT_EQ(hub, nullptr);
    EXPECT_EQ(r.replies, std::vector<std::string>{""});
}

TEST(MethodChannelCodec, RepliesDecodeByTheirEnvelope) {
    struct Case {
        std::string bytes;
        qvhost::MethodReply::Kind kind;
    };
    // Empty bytes mean no plugin answered, giving notImplemented. An object with result, even a
    // null one, is success. An object with error is an error whatever its code's type. Anything
    // that is not a JSON object is an error.
    const Case cases[] = {
        {"", qvhost::MethodReply::Kind::notImplemented},
        {R"({"result":[1,2]})", qvhost::MethodReply::Kind::success},
        {R"({"result":null})", qvhost::MethodReply::Kind::success},
        {R"({"error":{"code":"bad-args","message":"m"}})", qvhost::MethodReply::Kind::error},
        {R"({"error":{"code":7}})", qvhost::MethodReply::Kind::error},
        {"not json", qvhost::MethodReply::Kind::error},
        {R"([1])", qvhost::MethodReply::Kind::error},
    };
    for (const Case& c : cases) {
        const auto r = qvhost::MethodReply::decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(r.kind, c.kind) << c.bytes;
    }
    // Round trip: an encoded success decodes back to the same value.
    const auto ok = qvhost::MethodReply::success(qvhost::Json{{"w", 3}}).encode();
    EXPECT_EQ(qvhost::MethodReply::decode(ok.data(), ok.size()).value["w"], 3);

    qvhost::MethodCall call;
    const std::string junk = R"({"args":1})";
    // An object holding only args is refused as a call.
    EXPECT_FALSE(qvhost::MethodCall::decode(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), call));
}
