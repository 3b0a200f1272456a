using System;
using System.Collections.Generic;
using System.Threading.Tasks;

namespace Vexlor.BarCode.Recognition.Execution
{
    /// <summary>
    /// Areas searched side by side run on the read threads, not the thread
    /// pool's: a pool thread that has just searched an area runs the pool's own
    /// code before it waits, where a fork of the process could catch it; a read
    /// thread waits outside the <see cref="ForkGate"/> in one step. Where the
    /// system gives no thread, the area is searched by the thread that asked.
    /// </summary>
    internal sealed class ReadThreadScheduler : TaskScheduler
    {
        public static readonly ReadThreadScheduler Instance = new();

        protected override void QueueTask(Task task)
        {
            try
            {
                ReadThreads.Run(() => TryExecuteTask(task));
            }
            catch (InvalidOperationException)
            {
                TryExecuteTask(task);
            }
        }

        protected override bool TryExecuteTaskInline(Task task, bool taskWasPreviouslyQueued) =>
            !taskWasPreviouslyQueued && TryExecuteTask(task);

        protected override IEnumerable<Task> GetScheduledTasks() => Array.Empty<Task>();
    }
}
