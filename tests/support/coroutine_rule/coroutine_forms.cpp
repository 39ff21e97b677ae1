// Which forms of `co_await` this compiler gets right with QCoro's tasks.
// Each form is a coroutine of its own, run in a child process of its own (a
// wrong one may crash), with its objects counted: every object of class
// type is destroyed exactly once and never used after, and the form gives
// the value it should. Every form the coroutine rule allows has to pass;
// the others are shown for what they do.
// Usage: coroutine_forms          every form; exit status 1 if an allowed one fails
//        coroutine_forms NUMBER   that form alone, in this process
#include <QBuffer>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTask>
#include <QCoroTimer>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

using namespace std::chrono_literals;

namespace {

// Addresses of the Counted objects constructed and not yet destroyed. A process runs a single
// form, so whatever is left at the end belongs to that form.
std::set<const void*> live;
std::string faults;

// Keeps each kind of fault once, in the order first seen, so a loop can't fill the report: a
// second destruction and then a wrong value give "destroyed twice, wrong result".
void fault(const char* what)
{
    if (faults.find(what) == std::string::npos)
        faults += std::string(faults.empty() ? "" : ", ") + what;
}

// Counts itself: a second destruction or a use after destruction is a fault.
struct Counted {
    static constexpr unsigned aliveMark = 0xA11FEu;
    unsigned mark = aliveMark;
    int value = 0;
    explicit Counted(int v)
        : value(v)
    {
        live.insert(this);
    }
    Counted(const Counted& other)
        : value(other.use())
    {
        live.insert(this);
    }
    // A move leaves the source alive and registered with its value unchanged, so both objects
    // still need a destruction of their own.
    Counted(Counted&& other) noexcept
        : value(other.use())
    {
        live.insert(this);
    }
    // Without assignment an object can only come from a constructor, and each constructor
    // registers it.
    Counted& operator=(const Counted&) = delete;
    // erase() returns 0 for an address that isn't registered: a second destruction, or an object
    // whose bytes were copied without a constructor. Such a copy still has the right mark, so the
    // address is checked as well.
    ~Counted()
    {
        if (live.erase(this) != 1 || mark != aliveMark)
            fault("destroyed twice");
        mark = 0;
    }
    int use() const
    {
        if (!live.contains(this) || mark != aliveMark)
            fault("used after destruction");
        return value;
    }
};

// Every callee suspends, so that the caller's frame is left and resumed.
QCoro::Task<> nothing()
{
    // Even 1 ms goes through the event loop, so the forms need a running QCoreApplication, which
    // runForm provides.
    co_await QCoro::sleepFor(1ms);
}
QCoro::Task<int> number(int v)
{
    co_await nothing();
    co_return v;
}
QCoro::Task<bool> flag(bool v)
{
    co_await nothing();
    co_return v;
}
// The parameter is read after the suspension, so the object in this coroutine's frame has to last
// until then.
QCoro::Task<int> byValue(Counted c)
{
    co_await nothing();
    co_return c.use();
}
// The frame holds only the reference: the caller's object has to outlive the suspension.
QCoro::Task<int> byReference(const Counted& c)
{
    co_await nothing();
    co_return c.use();
}
QCoro::Task<Counted> counted(int v)
{
    co_await nothing();
    co_return Counted(v);
}
QCoro::Task<int> text(QString s)
{
    co_await nothing();
    co_return int(s.size());
}
QCoro::Task<bool> pointer(QPointer<QObject> p)
{
    co_await nothing();
    co_return !p.isNull();
}
QCoro::Task<int> calling(std::function<int()> f)
{
    co_await nothing();
    co_return f();
}
QCoro::Task<int> throwing()
{
    co_await nothing();
    // Thrown after the suspension, when the caller is no longer on the stack: the task has to
    // carry the exception to the co_await.
    throw std::runtime_error("thrown");
}

struct Holder {
    int base = 5;
    // Reads base through this after the suspension, so the holder must outlive the task.
    // memberCall's shared_ptr sees to that, and 5 + 1 gives its 6.
    QCoro::Task<int> add(int v)
    {
        co_await nothing();
        co_return base + v;
    }
};

// The forms, each a function of its own as in the program's code. Most
// declare no variable: that is what some forms depend on.
// clang-format off
QCoro::Task<int> callAsStatement() { co_await nothing(); co_await number(1); co_return 2; }
QCoro::Task<int> callInitialising() { const int v = co_await number(2); co_return v; }
QCoro::Task<int> callAssigned() { int v = 0; v = co_await number(2); co_return v; }
QCoro::Task<int> callReturned() { co_return co_await number(2); }
QCoro::Task<int> memberCall() { auto holder = std::make_shared<Holder>(); co_return co_await holder->add(1); }
QCoro::Task<int> callInLoop() { int sum = 0; for (int i = 0; i < 3; ++i) sum += co_await number(i); co_return sum; }
// 2 comes only from the handler; 0 would mean that the exception got lost on its way.
QCoro::Task<int> callThrowing() { try { co_await throwing(); } catch (const std::runtime_error&) { co_return 2; } co_return 0; }
QCoro::Task<int> callInConditional() { co_return (co_await flag(true)) ? 2 : 0; }
QCoro::Task<int> callInShortCircuit() { co_return co_await flag(true) && co_await flag(true) ? 2 : 0; }
QCoro::Task<int> lvalueCopied() { const Counted c(4); co_return co_await byValue(c); }
QCoro::Task<int> lvalueMoved() { Counted c(4); co_return co_await byValue(std::move(c)); }
QCoro::Task<int> temporaryByValue() { co_return co_await byValue(Counted(4)); }
// The temporary lasts to the end of the full expression, which comes after the resumption, so this
// coroutine's frame has to keep it while byReference sleeps.
QCoro::Task<int> temporaryByReference() { co_return co_await byReference(Counted(4)); }
QCoro::Task<int> temporaryMember() { co_return co_await number(Counted(6).value); }
QCoro::Task<int> temporariesInLoop() { int sum = 0; for (int i = 0; i < 3; ++i) sum += co_await byValue(Counted(i)); co_return sum; }
QCoro::Task<int> resultKept() { const Counted r = co_await counted(7); co_return r.use(); }
QCoro::Task<int> resultDropped() { co_await counted(7); co_return 7; }
QCoro::Task<int> stringTemporary() { co_return co_await text(QStringLiteral("four")); }
QCoro::Task<int> pointerTemporary() { QObject object; co_return co_await pointer(QPointer<QObject>(&object)) ? 1 : 0; }
QCoro::Task<int> namedLambda() { const Counted c(3); const auto f = [c] { return c.use(); }; co_return co_await calling(f); }
// The closure ends with the first statement; the task goes on with the std::function in its own
// frame, which has captures of its own.
QCoro::Task<int> builtFirstWithLambda() { const Counted c(3); QCoro::Task<int> task = calling([c] { return c.use(); }); co_return co_await std::move(task); }
// A signal with an argument, as the program awaits them (a dialog's
// result). Qt's private signals (QTimer::timeout) pass a null for their
// private tag, which the undefined-behaviour sanitizer reports inside Qt's
// own header; the program awaits none of them (its timers go through QCoro's).
QCoro::Task<int> signalAwaited() { QBuffer buffer; buffer.open(QIODevice::ReadWrite); QTimer::singleShot(1ms, &buffer, [&buffer] { buffer.write("x"); }); co_return int(co_await qCoro(&buffer, &QIODevice::bytesWritten)); }
QCoro::Task<int> localTaskInCondition() { QCoro::Task<bool> task = flag(true); if (co_await std::move(task)) co_return 2; co_return 0; }
QCoro::Task<int> resultThenCondition() { const bool ok = co_await flag(true); if (ok) co_return 2; co_return 0; }
QCoro::Task<int> builtFirstByValue() { QCoro::Task<int> task = byValue(Counted(4)); co_return co_await std::move(task); }

// Differs from builtFirstWithLambda in that the closure is written inside the awaited expression
// and so has to live across the suspension.
QCoro::Task<int> capturingLambda() { const Counted c(3); co_return co_await calling([c] { return c.use(); }); }
QCoro::Task<int> lambdaCapturingNumber() { const int n = 3; co_return co_await calling([n] { return n; }); }
QCoro::Task<int> callInIf() { if (co_await flag(true)) co_return 2; co_return 0; }
QCoro::Task<int> callInIfGoingOn() { if (!co_await flag(false)) co_await nothing(); co_return 2; }
QCoro::Task<int> callInWhile() { while (co_await flag(false)) co_await nothing(); co_return 2; }
QCoro::Task<int> callInDoWhile() { do co_await nothing(); while (co_await flag(false)); co_return 2; }
QCoro::Task<int> callInSwitch() { switch (co_await number(1)) { case 1: co_return 2; default: break; } co_return 0; }
QCoro::Task<int> temporaryInIf() { if (co_await byValue(Counted(1)) == 1) co_return 1; co_return 0; }
QCoro::Task<int> parameterTaskInIf(QCoro::Task<bool> task) { if (co_await std::move(task)) co_return 2; co_return 0; }
// The table takes functions without arguments, so this one supplies the task; the coroutine under
// test is parameterTaskInIf.
QCoro::Task<int> parameterTaskInIfForm() { QCoro::Task<int> task = parameterTaskInIf(flag(true)); co_return co_await std::move(task); }
QCoro::Task<int> callInIfAfterAVariable() { int r = 0; if (co_await flag(true)) r = 2; co_return r; }
// The temporary ends at the first semicolon, while byReference still sleeps and holds a reference
// to it; Counted is there to notice the later read.
QCoro::Task<int> builtFirstByReference() { QCoro::Task<int> task = byReference(Counted(4)); co_return co_await std::move(task); }
// clang-format on

struct Form {
    const char* name;
    bool allowed; // by the coroutine rule
    QCoro::Task<int> (*run)();
    int expected;
};

// A form's place in this table, counted from 0, is the NUMBER on the command line and the one
// passed to the child process.
const Form forms[] = {
    {"call, trivially destructible arguments, as a statement", true, callAsStatement, 2},
    {"call initialising a variable", true, callInitialising, 2},
    {"call assigned", true, callAssigned, 2},
    {"co_return co_await call", true, callReturned, 2},
    {"member call through a pointer", true, memberCall, 6},
    {"call in a loop's body", true, callInLoop, 3},
    {"call inside try, the callee throws", true, callThrowing, 2},
    {"call in a conditional expression", true, callInConditional, 2},
    {"calls joined by &&", true, callInShortCircuit, 2},
    {"class-type lvalue copied into a parameter", true, lvalueCopied, 4},
    {"class-type lvalue moved into a parameter", true, lvalueMoved, 4},
    {"class-type temporary passed by value", true, temporaryByValue, 4},
    {"class-type temporary bound to a reference parameter", true, temporaryByReference, 4},
    {"member of a class-type temporary as argument", true, temporaryMember, 6},
    {"class-type temporaries in a loop", true, temporariesInLoop, 3},
    {"class-type result kept", true, resultKept, 7},
    {"class-type result dropped", true, resultDropped, 7},
    {"QString temporary", true, stringTemporary, 4},
    {"QPointer temporary", true, pointerTemporary, 1},
    {"lambda with captures, named, as argument", true, namedLambda, 3},
    {"task built first, lambda with captures as argument", true, builtFirstWithLambda, 3},
    {"Qt signal awaited", true, signalAwaited, 1},
    {"local task moved in, in an if condition", true, localTaskInCondition, 2},
    {"result kept, then tested by an if", true, resultThenCondition, 2},
    {"task built first, class-type temporary by value", true, builtFirstByValue, 4},
    {"lambda capturing a class-type object, written in the expression", false, capturingLambda, 3},
    {"lambda capturing a number, written in the expression", false, lambdaCapturingNumber, 3},
    {"call in an if condition (no variable declared)", false, callInIf, 2},
    {"call in an if condition, the branch goes on (no variable)", false, callInIfGoingOn, 2},
    {"call in a while condition (no variable)", false, callInWhile, 2},
    {"call in a do-while condition (no variable)", false, callInDoWhile, 2},
    {"call in a switch condition (no variable)", false, callInSwitch, 2},
    {"class-type temporary in an if condition (no variable)", false, temporaryInIf, 1},
    {"parameter task moved in, in an if condition (no variable)", false, parameterTaskInIfForm, 2},
    {"call in an if condition after a variable", false, callInIfAfterAVariable, 2},
    {"task built first, class-type temporary bound to a reference", false, builtFirstByReference, 4},
};
constexpr int formCount = int(sizeof(forms) / sizeof(forms[0]));

// Takes pointers because it goes on after its first call returns: form points into the static
// table and result at runForm's got, which lasts until exec() has returned. A form that throws
// skips quit(), and runForm's 10 s timer ends the wait.
QCoro::Task<> runOne(const Form* form, int* result)
{
    QCoro::Task<int> task = form->run();
    *result = co_await std::move(task);
    // Only asks the loop to stop; this coroutine still ends and destroys its task before exec()
    // returns.
    QCoreApplication::quit();
}

int runForm(int argc, char** argv, const Form& form)
{
    QCoreApplication application(argc, argv);
    // -1 is no form's expected value, so a form that gives nothing counts as a wrong result as
    // well.
    int got = -1;
    // Started from the running loop, since a quit() before exec() would have no effect. The
    // returned task is dropped: a QCoro task starts at once and goes on without its handle.
    QTimer::singleShot(0, &application, [&form, &got] { runOne(&form, &got); });
    QTimer::singleShot(10s, &application, [] { QCoreApplication::exit(2); });
    // quit() gives 0 and the time limit gives 2, so another value than 0 means that runOne didn't
    // get to its end.
    if (application.exec() != 0)
        fault("never finished");
    if (got != form.expected)
        fault("wrong result");
    if (!live.empty())
        fault("never destroyed");
    if (faults.empty())
        return 0;
    std::fprintf(stderr, "%s\n", faults.c_str());
    return 1;
}

// The form in a child process; "ok" or what went wrong.
std::string outcomeOf(const char* self, int number)
{
    int ends[2];
    if (pipe(ends) != 0)
        return "no pipe";
    const std::string argument = std::to_string(number);
    const pid_t child = fork();
    if (child == 0) {
        // A crash is expected of some forms: no core file for it.
        const rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // The faults and a sanitizer's report both go to stderr, which now leads into the pipe;
        // stdout stays the parent's.
        dup2(ends[1], STDERR_FILENO);
        close(ends[0]);
        close(ends[1]);
        // Runs this same program again, whatever argv[0] or the working directory says, with fresh
        // live and faults.
        execl("/proc/self/exe", self, argument.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves the stdio buffer copied by fork unwritten, so
        // earlier table lines aren't printed twice.
        _exit(3);
    }
    // While the parent held a write end, read() would never see the end of the data.
    close(ends[1]);
    std::string said;
    char buffer[512];
    // Read to the end before waitpid: a child with more to say than the pipe holds would otherwise
    // block, and the parent with it.
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, std::size_t(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return std::string("crashed (") + strsignal(WTERMSIG(status)) + ")";
    if (WEXITSTATUS(status) == 0)
        return "ok";
    // A sanitizer's report is long: its line that names the error says enough.
    const std::size_t error = said.find("ERROR: ");
    // Skips the 7 characters of "ERROR: "; without them the first line counts, such as "wrong
    // result" from runForm.
    const std::size_t start = error == std::string::npos ? 0 : error + 7;
    const std::string line = said.substr(start, said.find('\n', start) - start);
    return said.empty() ? "failed" : line.substr(0, line.find(" (pc "));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2) {
        const int number = std::atoi(argv[1]);
        return number >= 0 && number < formCount ? runForm(argc, argv, forms[number]) : 2;
    }
    int broken = 0;
    for (int i = 0; i < formCount; ++i) {
        const std::string outcome = outcomeOf(argv[0], i);
        // A form that isn't allowed may go wrong without changing the exit status.
        if (outcome != "ok" && forms[i].allowed)
            ++broken;
        std::printf("%-8s %-62s %s\n", forms[i].allowed ? "allowed" : "avoided", forms[i].name, outcome.c_str());
    }
    if (broken)
        std::printf("%d form(s) that the coroutine rule allows went wrong\n", broken);
    return broken ? 1 : 0;
}
