using System;
using System.Collections.Concurrent;
using System.Diagnostics;
using System.Threading;
using System.Threading.Tasks;

namespace Vexlor.BarCode.Recognition.Execution
{
    /// <summary>
    /// The time one read may take. Without a timeout the read runs on the
    /// calling thread. With one it runs on a worker while the calling thread
    /// waits for it, serving meanwhile the calls that must run on the calling
    /// thread (a customer decoder written in Python), and gives up the moment
    /// the time is out, however long the decoder's current pass would still
    /// take; the worker stops at its next check.
    /// </summary>
    internal sealed class ReadBudget
    {
        private readonly int _timeout;
        private readonly Stopwatch _clock = Stopwatch.StartNew();
        private readonly int _callerThread = Environment.CurrentManagedThreadId;
        private readonly CancellationTokenSource _over = new();
        private readonly ConcurrentQueue<Action> _calls = new();
        private readonly SemaphoreSlim _wake = new(0);

        /// <summary>A budget of <paramref name="timeout"/> milliseconds from now (0: no limit).</summary>
        public ReadBudget(int timeout) => _timeout = timeout;

        /// <summary>Runs the read, on the calling thread, within the budget.</summary>
        public T Run<T>(Func<T> read)
        {
            if (_timeout == 0)
                return read();
            try
            {
                var done = new TaskCompletionSource<T>();
                ReadThreads.Run(() =>
                {
                    try
                    {
                        done.SetResult(read());
                    }
                    catch (Exception e)
                    {
                        done.SetException(e);
                    }
                    finally
                    {
                        _wake.Release();
                    }
                });
                Task<T> work = done.Task;
                while (true)
                {
                    while (_calls.TryDequeue(out Action call))
                        call();
                    if (work.IsCompleted)
                        return work.GetAwaiter().GetResult();
                    long left = _timeout - _clock.ElapsedMilliseconds;
                    if (left <= 0)
                        throw TimedOut();
                    _wake.Wait((int)left);
                }
            }
            finally
            {
                // A worker still busy (the time ran out, or a call failed) stops at its next check.
                ForkGate.Signal(_over.Cancel);
            }
        }

        /// <summary>True once the time is out or the read was given up.</summary>
        public bool Expired =>
            _over.IsCancellationRequested || (_timeout > 0 && _clock.ElapsedMilliseconds > _timeout);

        /// <summary>Milliseconds left (at least 1), or 0 for no limit: what a wait outside .NET may take.</summary>
        public int Remaining => _timeout == 0 ? 0 : (int)Math.Max(1, _timeout - _clock.ElapsedMilliseconds);

        /// <summary>Throws when the read must end: called between passes and within them.</summary>
        public void Check()
        {
            if (Expired)
                throw TimedOut();
        }

        /// <summary>Runs <paramref name="call"/> on the calling thread: at once when on it, else by asking
        /// the waiting calling thread. What the call throws, the read throws.</summary>
        public TResult OnCaller<TArg, TResult>(Func<TArg, TResult> call, TArg argument)
        {
            if (Environment.CurrentManagedThreadId == _callerThread)
                return call(argument);
            var answer = new TaskCompletionSource<TResult>(TaskCreationOptions.RunContinuationsAsynchronously);
            _calls.Enqueue(() =>
            {
                try
                {
                    TResult result = call(argument);
                    ForkGate.Signal(() => answer.SetResult(result));
                }
                catch (Exception e)
                {
                    ForkGate.Signal(() => answer.SetException(e));
                    throw;  // on the calling thread: the read fails with it at once
                }
            });
            _wake.Release();
            // Outside the fork gate: the calling thread may be waiting for the interpreter's lock.
            ForkGate.WaitOutside(() => answer.Task.IsCompleted || _over.IsCancellationRequested);
            if (!answer.Task.IsCompleted)
                _over.Token.ThrowIfCancellationRequested();
            return answer.Task.GetAwaiter().GetResult();
        }

        private TimeoutException TimedOut() =>
            new($"the read was stopped after its timeout of {_timeout} ms");
    }
}
