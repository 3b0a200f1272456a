using System;
using System.Collections.Generic;
using System.IO;
using System.Threading;
using Microsoft.Win32.SafeHandles;

namespace Vexlor.BarCode.Recognition.Execution
{
    /// <summary>
    /// A process's first read (its picture's decoding included) loads
    /// assemblies and native libraries and starts its decoding worker: a file
    /// descriptor each. Where the process has none
    /// to spare, each of those fails in its own way, and some for the life of
    /// the process (a type whose initializer failed, an assembly the runtime
    /// failed to load once). So until a read has gone through, a read first
    /// opens a few descriptors and fails, saying why, when it cannot; the next
    /// read, once descriptors are free, works.
    /// </summary>
    internal static class SpareDescriptors
    {
        private const int Needed = 16;
        private static bool s_readOnce;

        /// <summary>Before a picture is decoded and before a read, until a read has gone through.</summary>
        public static void CheckBeforeFirstRead()
        {
            if (Volatile.Read(ref s_readOnce))
                return;
            var held = new List<SafeFileHandle>(Needed);
            try
            {
                for (int i = 0; i < Needed; ++i)
                    held.Add(File.OpenHandle("/dev/null"));
            }
            catch (IOException e)
            {
                throw new IOException(
                    $"a first read needs a few file descriptors (for its decoders and its worker process) and the "
                    + $"process cannot open {Needed}: its limit of open files (RLIMIT_NOFILE) may be reached. "
                    + "Repeat the read once descriptors are free", e);
            }
            catch (UnauthorizedAccessException)
            {
                // No /dev/null to open here: nothing to tell from it.
            }
            finally
            {
                foreach (SafeFileHandle handle in held)
                    handle.Dispose();
            }
        }

        public static void ReadDone() => Volatile.Write(ref s_readOnce, true);
    }
}
