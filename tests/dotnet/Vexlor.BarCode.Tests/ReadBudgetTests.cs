using System;
using System.Threading;
using Vexlor.BarCode.Recognition.Execution;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    /// <summary>The time a read may take: the read ends with TimeoutException once its time is out,
    /// whatever its worker is doing, and the worker starts no pass after that (counted, not timed).</summary>
    public class ReadBudgetTests
    {
        [Fact]
        public void NoPassStartsOnceTheReadIsGivenUp()
        {
            var budget = new ReadBudget(50);
            int startedAfterGivingUp = 0;
            var givenUp = new ManualResetEventSlim();
            var workerEnded = new ManualResetEventSlim();
            var error = Assert.Throws<TimeoutException>(() => budget.Run(() =>
            {
                try
                {
                    while (true)
                    {
                        // Read before the check: when the read was already given up, the check must throw.
                        bool late = givenUp.IsSet;
                        budget.Check();
                        if (late)
                            ++startedAfterGivingUp;
                        Thread.Sleep(5);  // a pass's work
                    }
                }
                finally
                {
                    workerEnded.Set();
                }
#pragma warning disable CS0162 // the passes end by the budget's exception only
                return 0;
#pragma warning restore CS0162
            }));
            givenUp.Set();
            Assert.Contains("after its timeout of 50 ms", error.Message);
            Assert.True(workerEnded.Wait(TimeSpan.FromMinutes(5)), "the worker went on after the read was given up");
            // How many passes ran before the deadline is the machine's load; none may start after it.
            Assert.Equal(0, startedAfterGivingUp);
            Assert.True(budget.Expired);
        }

        [Fact]
        public void NoTimeoutRunsTheReadOnTheCallingThread()
        {
            var budget = new ReadBudget(0);
            int caller = Environment.CurrentManagedThreadId;
            Assert.Equal(caller, budget.Run(() => Environment.CurrentManagedThreadId));
            Assert.False(budget.Expired);
            Assert.Equal(0, budget.Remaining);
        }

        [Fact]
        public void CallsForTheCallingThreadRunThereWhileTheWorkerWaits()
        {
            var budget = new ReadBudget(600_000);
            int caller = Environment.CurrentManagedThreadId;
            int answeredOn = budget.Run(() => budget.OnCaller<int, int>(_ => Environment.CurrentManagedThreadId, 0));
            Assert.Equal(caller, answeredOn);
        }
    }
}
